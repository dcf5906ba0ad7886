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
wait_shown() { local i; for i in $(seq 1 100); do [ -n "$(popup)" ] && break; sleep 0.1; done; sleep 0.5; }
wait_hidden() { local i; for i in $(seq 1 100); do [ -z "$(popup)" ] && break; sleep 0.1; done; }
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

# Another X client has the focus.
xmessage -geometry +0+0 "another client" & other=$!
sleep 1
owid=$(xdotool search --name '^xmessage$' | head -1)
xdotool windowfocus --sync "$owid" 2>/dev/null; sleep 0.3
check "focus on the other client" "$owid" "$(xdotool getwindowfocus)"

"$program" --background "$cat" > "$work/out.txt" 2> "$work/err.txt" & pid=$!
for i in $(seq 1 300); do [ -S "$XDG_RUNTIME_DIR/tavric-pick.socket" ] && break; sleep 0.1; done
sleep 2
check "started in the background, nothing shown" "" "$(popup)"

xdotool key ctrl+alt+p
wait_shown
wid=$(popup)
check "the key shows the popup" yes "$([ -n "$wid" ] && echo yes || echo no)"
check "the focus is in the popup" "$wid" "$(xdotool getwindowfocus)"
xdotool type --delay 80 kx; sleep 1.5
import -window root "$shots/pick_kx.png" 2>/dev/null
check "kx: 开心 (common, red) first, then 看戏 (green)" yes "$(before "$(where '#ff0000')" "$(where '#00c000')")"
check "kx: 晚安 (blue) not shown" none "$(where '#0000ff')"

xdotool key Return; wait_hidden
check "Enter hides the popup" "" "$(popup)"
targets=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null | sort | tr '\n' ' ')
for type in text/uri-list x-special/gnome-copied-files image/png; do
  check "the clipboard offers $type" yes "$(echo " $targets" | grep -q " $type " && echo yes || echo no)"
done
check "text/uri-list gives the picture's file" "file://$cat/data/2.png" \
  "$(xclip -selection clipboard -t text/uri-list -o | tr -d '\r')"
xclip -selection clipboard -t image/png -o > "$work/copied.png"
check "image/png decodes to the picture's colour" "ff0000" \
  "$(convert "$work/copied.png" -format '%[hex:p{60,45}]' info: | cut -c1-6 | tr 'A-F' 'a-f')"
check "still running to serve the clipboard" yes "$(kill -0 $pid 2>/dev/null && echo yes || echo no)"

# The animated GIF: its own bytes under image/gif.
"$program" --toggle; wait_shown
xdotool type --delay 80 dongtu; sleep 1
xdotool key Return; wait_hidden
check "the clipboard offers image/gif" yes \
  "$(xclip -selection clipboard -t TARGETS -o | grep -qx image/gif && echo yes || echo no)"
xclip -selection clipboard -t image/gif -o > "$work/copied.gif"
check "image/gif gives the file's bytes" yes "$(cmp -s "$work/copied.gif" "$cat/data/4.gif" && echo yes || echo no)"
check "x-special/gnome-copied-files names the GIF" "copy file://$cat/data/4.gif" \
  "$(xclip -selection clipboard -t x-special/gnome-copied-files -o | tr '\n' ' ')"

# --toggle twice shows and hides; a second start hands over and ends.
"$program" --toggle; wait_shown
check "--toggle shows" yes "$([ -n "$(popup)" ] && echo yes || echo no)"
"$program" --toggle; wait_hidden
check "--toggle again hides" "" "$(popup)"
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
sleep 2
"$program" --toggle; wait_shown
xdotool key ctrl+a; xdotool type --delay 80 xt; sleep 1.5
check "a record appended with kdb appears" yes "$([ "$(where '#ffff00')" != none ] && echo yes || echo no)"
xdotool key ctrl+a; xdotool type --delay 80 xg; sleep 1.5
check "a picture added with add-pictures.sh appears" yes "$([ "$(where '#8000ff')" != none ] && echo yes || echo no)"

# Pictures that do not decode or are missing get tiles of their own; Escape hides.
xdotool key ctrl+a BackSpace; sleep 1.5
import -window root "$shots/pick_all.png" 2>/dev/null
check "still running after the bad pictures" yes "$(kill -0 $pid 2>/dev/null && echo yes || echo no)"
check "a fail/ entry for the picture that does not decode" 1 "$(ls "$XDG_CACHE_HOME/thumbnails/fail/tavric" | wc -l)"
xdotool key Escape; wait_hidden
check "Escape hides the popup" "" "$(popup)"

# A drag out of the grid drops the picture's file on another program.
"$drop_target" > "$work/drop.txt" 2>/dev/null & target=$!
twid=$(wait_for_window '^drop target$' $target)
xdotool windowmove --sync "$twid" 800 20 2>/dev/null; sleep 0.5
"$program" --toggle; wait_shown
xdotool type --delay 80 kaixin; sleep 1.5
drag_from() {  # drag_from X Y: a press there, moves onto the drop target, a release
  xdotool mousemove "$1" "$2" mousedown 1; sleep 0.2
  xdotool mousemove $(($1 + 8)) $(($2 + 8)); sleep 0.2
  xdotool mousemove $(($1 + 30)) $(($2 + 20)); sleep 0.3
  xdotool mousemove 890 100; sleep 0.5
  xdotool mousemove 900 110; sleep 0.5
  xdotool mouseup 1
  for i in $(seq 1 50); do kill -0 $target 2>/dev/null || break; sleep 0.1; done
}
read -r rx ry <<< "$(where '#ff0000')"
eval "$(xdotool getwindowgeometry --shell "$(popup)")"
drag_from $((X + rx + 30)) $((Y + ry + 30))
check "a drag out of the grid offers text/uri-list" yes "$(grep -qx 'type text/uri-list' "$work/drop.txt" && echo yes || echo no)"
check "the drag drops the picture's file" "file $cat/data/2.png" "$(grep '^file ' "$work/drop.txt")"
kill $target 2>/dev/null
"$program" --toggle; wait_hidden

# A drag out of the main window's picture box offers the picture on display.
# (A press on the picture is its click, which shows the next picture first.)
"$drop_target" > "$work/drop2.txt" 2>/dev/null & target=$!
twid=$(wait_for_window '^drop target$' $target)
xdotool windowmove --sync "$twid" 800 20 2>/dev/null; sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$mwid")"
drag_from $((X + 460)) $((Y + 262))
check "a drag out of the picture box offers text/uri-list" yes \
  "$(grep -qx 'type text/uri-list' "$work/drop2.txt" && echo yes || echo no)"
check "the picture box's drag drops a picture file of the catalogue" yes \
  "$(grep -q "^file $cat/data/[0-9]*\.\(png\|gif\)$" "$work/drop2.txt" && echo yes || echo no)"
kill $target 2>/dev/null

kill $pid $other $main 2>/dev/null
wait $pid 2>/dev/null
check "nothing unexpected on stderr" "" "$(grep -v -e 'cannot read .*/6.png' -e 'QStandardPaths' "$work/err.txt")"
echo "$fail" > "$work/fail.txt"
DRIVE

under_xvfb 240 1024x768 bash "$work/drive.sh" "$work" "$shots" "$program" "$kdb" "$scripts" "$password" \
  "$tavric" "$drop_target"
exit "$(cat "$work/fail.txt" 2>/dev/null || echo 1)"
