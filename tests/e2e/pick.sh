#!/usr/bin/env bash
# Whole-program test of the picker tavric-pick under Xvfb, through real input:
# the [pick] key pressed while another X client has the focus, typing, Enter,
# Escape, --toggle; read back through what a user sees (screenshots: every
# picture is one solid colour) and what another program gets from the
# clipboard (xclip).
#   pick.sh TAVRIC_PICK KDB TAVRIC DROP_TARGET [SCREENSHOT_DIR]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
kdb=$(realpath "$2")
tavric=$(realpath "$3")
drop_target=$(realpath "$4")
shots=${5:-.}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
password=Pel1Vo2Ka3Mirn4Tu
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)

# The catalogue: 看戏 (green) and 开心 (red, common) both answer kx, the common
# one first; 猫 动图 is an animated GIF (magenta, then cyan).
cat=$work/catalogue
"$kdb" catalogue "$cat" -p "$password" >/dev/null
add() {  # add FILE DESCRIPTION COMMON
  "$kdb" append "$cat/data.kdb" -p "$password" number=0 fileName="$1" category=0 description="$2" common="$3" >/dev/null
}
convert -size 120x90 xc:'#00c000' "$cat/data/1.png"; add 1.png 看戏 false
convert -size 120x90 xc:'#ff0000' "$cat/data/2.png"; add 2.png 开心 true
convert -size 120x90 xc:'#0000ff' "$cat/data/3.png"; add 3.png 晚安 false
convert -delay 20 -size 60x40 xc:'#ff00ff' xc:'#00ffff' -loop 0 "$cat/data/4.gif"; add 4.gif "猫 动图" false
printf 'not a picture at all' > "$cat/data/5.jpg"; add 5.jpg 坏图 false
add 6.png 丢失 false

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1
shots=$2
program=$3
kdb=$4
scripts=$5
password=$6
tavric=$7
drop_target=$8
cat=$work/catalogue
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_CACHE_HOME=$work/home/cache
export XDG_STATE_HOME=$work/home/state XDG_DATA_HOME=$work/home/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected $2, got $3"; fail=1; fi
}
popup() { xdotool search --onlyvisible --name '^Tavric Pick$' 2>/dev/null | head -1; }
popup_shown() { [ -n "$(popup)" ] && echo yes || echo no; }
# The popup is shown and has the focus, so the keys typed next go into its search box.
popup_focused() { local w; w=$(popup); [ -n "$w" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]; }
wait_shown() { poll "$E2E_DEADLINE" popup_focused; }
# focus_on WINDOW: gives WINDOW the focus, then the window that has it
focus_on() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null; xdotool getwindowfocus; }
# request WORD: the running picker's answer to WORD on its socket ("ok" once its
# event loop runs, which is after its key is grabbed).
request() {
  /usr/bin/python3 -c 'import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(2)
s.connect(sys.argv[1])
s.sendall(sys.argv[2].encode() + b"\n")
print(s.makefile().readline().strip())' "$XDG_RUNTIME_DIR/tavric-pick.socket" "$1" 2>/dev/null
}
# offers TYPE: whether the clipboard offers TYPE
offers() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qx "$1" && echo yes || echo no; }
clipboard() { xclip -selection clipboard -t "$1" -o 2>/dev/null; }
copied_png_colour() {
  clipboard image/png > "$work/copied.png"
  convert "$work/copied.png" -format '%[hex:p{60,45}]' info: | cut -c1-6 | tr 'A-F' 'a-f'
}
copied_gif_same() { clipboard image/gif > "$work/copied.gif"; cmp -s "$work/copied.gif" "$cat/data/4.gif" && echo yes || echo no; }
fail_entries() { ls "$XDG_CACHE_HOME/thumbnails/fail/tavric" 2>/dev/null | wc -l; }
# at WINDOW X Y: whether WINDOW stands at X,Y on the screen
at() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  [ "${X:-}" = "$2" ] && [ "${Y:-}" = "$3" ]
}
# dropped FILE LINE: whether the drop target wrote LINE
dropped() { grep -qx "$2" "$1" && echo yes || echo no; }
# where COLOUR: the left edge and top of the area of that colour in the popup
# ("x y"), or "none". The popup is captured from the screen.
where() {
  local wid X Y WIDTH HEIGHT box
  wid=$(popup)
  [ -n "$wid" ] || { echo none; return; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$work/shot.png" 2>/dev/null
  box=$(convert "$work/shot.png" -fill black -fuzz 3% +opaque "$1" -format '%@' info: 2>/dev/null)
  case $box in
    0x0*|"") echo none ;;
    *) echo "$box" | sed 's/^[0-9]*x[0-9]*+\([0-9]*\)+\([0-9]*\)$/\1 \2/' ;;
  esac
}
before() {  # before A B: yes when area A starts left of area B on the same row
  local ax ay bx by
  read -r ax ay <<< "$1"; read -r bx by <<< "$2"
  [ "$1" != none ] && [ "$2" != none ] && [ "$ay" = "$by" ] && [ "$ax" -lt "$bx" ] && echo yes || echo no
}
shows() { [ "$(where "$1")" != none ] && echo yes || echo no; }
# Only the animated GIF (magenta, then cyan) is left in the grid.
gif_alone() {
  { [ "$(where '#ff00ff')" != none ] || [ "$(where '#00ffff')" != none ]; } &&
    [ "$(where '#ff0000')" = none ] && [ "$(where '#00c000')" = none ] && [ "$(where '#0000ff')" = none ]
}
# Only 开心 (red) is left in the grid.
red_alone() { [ "$(where '#ff0000')" != none ] && [ "$(where '#00c000')" = none ] && [ "$(where '#0000ff')" = none ]; }

# Another X client has the focus.
xmessage -geometry +0+0 "another client" & other=$!
owid=$(wait_for_window '^xmessage$')          # (xmessage does not name its process on its window)
check "the other client's window" yes "$([ -n "$owid" ] && echo yes || echo no)"
wait_for "focus on the other client" "$owid" focus_on "$owid"

"$program" --background "$cat" > "$work/out.txt" 2> "$work/err.txt" & pid=$!
# The picker answers on its socket once it runs its event loop, with its key grabbed.
poll "$E2E_DEADLINE" eval '[ "$(request ping)" = ok ]'
stays "started in the background, nothing shown" "" 2 popup

xdotool key ctrl+alt+p
wait_for "the key shows the popup" yes popup_shown
wid=$(popup)
wait_for "the focus is in the popup" "$wid" xdotool getwindowfocus
xdotool type --delay 80 kx
wait_for "kx: 晚安 (blue) not shown" none where '#0000ff'
wait_for "kx: 开心 (common, red) first, then 看戏 (green)" yes eval 'before "$(where "#ff0000")" "$(where "#00c000")"'
import -window root "$shots/pick_kx.png" 2>/dev/null

xdotool key Return
wait_for "Enter hides the popup" "" popup
for type in text/uri-list x-special/gnome-copied-files image/png; do
  wait_for "the clipboard offers $type" yes offers "$type"
done
wait_for "text/uri-list gives the picture's file" "file://$cat/data/2.png" eval "clipboard text/uri-list | tr -d '\r'"
wait_for "image/png decodes to the picture's colour" "ff0000" copied_png_colour
check "still running to serve the clipboard" yes "$(kill -0 $pid 2>/dev/null && echo yes || echo no)"

# The animated GIF: its own bytes under image/gif.
"$program" --toggle; wait_shown
xdotool type --delay 80 dongtu
poll "$E2E_DEADLINE" gif_alone
xdotool key Return
poll "$E2E_DEADLINE" eval '[ -z "$(popup)" ]'
wait_for "the clipboard offers image/gif" yes offers image/gif
wait_for "image/gif gives the file's bytes" yes copied_gif_same
wait_for "x-special/gnome-copied-files names the GIF" "copy file://$cat/data/4.gif" \
  eval "clipboard x-special/gnome-copied-files | tr '\n' ' '"

# --toggle twice shows and hides; a second start hands over and ends.
"$program" --toggle
wait_for "--toggle shows" yes popup_shown
poll "$E2E_DEADLINE" popup_focused
"$program" --toggle
wait_for "--toggle again hides" "" popup
check "one picker runs" 1 "$(pgrep -c -f "^$program" || true)"

# The main window opens the same catalogue beside the picker.
(cd "$cat" && exec "$tavric" "$cat" > "$work/tavric-out.txt" 2> "$work/tavric-err.txt") & main=$!
mwid=$(wait_for_window '^Tavric图片管理器 V4.O$' $main)
check "the main window opens beside the picker" yes "$([ -n "$mwid" ] && echo yes || echo no)"

# Pictures added while it runs appear: one with kdb, one with add-pictures.sh.
convert -size 120x90 xc:'#ffff00' "$cat/data/7.png"
"$kdb" append "$cat/data.kdb" -p "$password" number=7 fileName=7.png category=0 description=新图 common=false >/dev/null
convert -size 120x90 xc:'#8000ff' "$work/小狗.png"
TAVRIC_BIN=$(dirname "$kdb") TAVRIC_DB_PASSWORD=$password "$scripts/add-pictures.sh" "$cat" "$work/小狗.png" >/dev/null
"$program" --toggle; wait_shown
# The picker reads the catalogue again when it changes, and searches again with what is typed.
xdotool key ctrl+a; xdotool type --delay 80 xt
wait_for "a record appended with kdb appears" yes shows '#ffff00'
xdotool key ctrl+a; xdotool type --delay 80 xg
wait_for "a picture added with add-pictures.sh appears" yes shows '#8000ff'

# Pictures that do not decode or are missing get tiles of their own; Escape hides.
xdotool key ctrl+a BackSpace
wait_for "a fail/ entry for the picture that does not decode" 1 fail_entries
import -window root "$shots/pick_all.png" 2>/dev/null
check "still running after the bad pictures" yes "$(kill -0 $pid 2>/dev/null && echo yes || echo no)"
xdotool key Escape
wait_for "Escape hides the popup" "" popup

# A drag out of the grid drops the picture's file on another program.
"$drop_target" > "$work/drop.txt" 2>/dev/null & target=$!
twid=$(wait_for_window '^drop target$' $target)
xdotool windowmove --sync "$twid" 800 20 2>/dev/null; poll "$E2E_DEADLINE" at "$twid" 800 20
"$program" --toggle; wait_shown
xdotool type --delay 80 kaixin
poll "$E2E_DEADLINE" red_alone
drag_from() {  # drag_from X Y: a press there, moves onto the drop target, a release
  xdotool mousemove "$1" "$2" mousedown 1; sleep 0.2
  xdotool mousemove $(($1 + 8)) $(($2 + 8)); sleep 0.2
  xdotool mousemove $(($1 + 30)) $(($2 + 20)); sleep 0.3
  xdotool mousemove 890 100; sleep 0.5
  xdotool mousemove 900 110; sleep 0.5
  xdotool mouseup 1
}
read -r rx ry <<< "$(where '#ff0000')"
eval "$(xdotool getwindowgeometry --shell "$(popup)")"
drag_from $((X + rx + 30)) $((Y + ry + 30))
wait_for "a drag out of the grid offers text/uri-list" yes dropped "$work/drop.txt" 'type text/uri-list'
wait_for "the drag drops the picture's file" "file $cat/data/2.png" grep '^file ' "$work/drop.txt"
kill $target 2>/dev/null
"$program" --toggle; poll "$E2E_DEADLINE" eval '[ -z "$(popup)" ]'

# A drag out of the main window's picture box offers the picture on display.
# (A press on the picture is its click, which shows the next picture first.)
"$drop_target" > "$work/drop2.txt" 2>/dev/null & target=$!
twid=$(wait_for_window '^drop target$' $target)
xdotool windowmove --sync "$twid" 800 20 2>/dev/null; poll "$E2E_DEADLINE" at "$twid" 800 20
eval "$(xdotool getwindowgeometry --shell "$mwid")"
drag_from $((X + 460)) $((Y + 262))
wait_for "a drag out of the picture box offers text/uri-list" yes dropped "$work/drop2.txt" 'type text/uri-list'
wait_for "the picture box's drag drops a picture file of the catalogue" yes \
  eval 'grep -q "^file $cat/data/[0-9]*\.\(png\|gif\)$" "$work/drop2.txt" && echo yes || echo no'
kill $target 2>/dev/null

kill $pid $other $main 2>/dev/null
wait $pid 2>/dev/null
check "nothing unexpected on stderr" "" "$(grep -v -e 'cannot read .*/6.png' -e 'QStandardPaths' "$work/err.txt")"
echo "$fail" > "$work/fail.txt"
DRIVE

under_xvfb 240 1024x768 bash "$work/drive.sh" "$work" "$shots" "$program" "$kdb" "$scripts" "$password" \
  "$tavric" "$drop_target"
exit "$(cat "$work/fail.txt" 2>/dev/null || echo 1)"
