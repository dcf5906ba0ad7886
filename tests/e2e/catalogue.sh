#!/usr/bin/env bash
# Whole-program tests of the catalogue: tavric in generated catalogue folders
# under Xvfb, used only through real input (clicks, keys, typing, the hotkey
# pressed while another X client has the focus) and read back through what a
# user sees (the colour of the shown picture: every picture is one solid
# colour), the message boxes (answered by the answer hook, which writes them
# to stderr) and the exit status.
#   catalogue.sh TAVRIC KDB [SCREENSHOT_DIR]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
kdb=$2
shots=${3:-.}
make_work
password=$E2E_PASSWORD

# make_catalogue DIR COUNT: the program, data.kdb with COUNT records, data/n.png
# of colour n, and 001.jpg in pure red. Records 7 and 23 describe a cat in
# English, 12 and 35 in Chinese.
make_catalogue() {
  local dir=$1 count=$2 n description
  mkdir -p "$dir"
  cp "$program" "$dir/tavric"
  "$kdb" catalogue "$dir" -p "$password" >/dev/null
  mkdir -p "$dir/data"
  for n in $(seq 1 "$count"); do
    case $n in
      7) description="a Cat asleep" ;;
      23) description="CAT and dog" ;;
      12) description="小猫 睡觉" ;;
      35) description="猫 生气" ;;
      *) description="图片 $n" ;;
    esac
    convert -size 120x90 "xc:$(colour "$n")" "$dir/data/$n.png"
    "$kdb" append "$dir/data.kdb" -p "$password" number="$n" fileName="$n.png" category=0 \
      description="$description" common=false >/dev/null
  done
  convert -size 120x90 xc:'#ff0000' -quality 95 "$dir/data/001.jpg"
}

make_catalogue "$work/forty" 40
mkdir -p "$work/missing/data"
cp "$program" "$work/missing/tavric"
convert -size 120x90 xc:'#ff0000' "$work/missing/data/001.jpg"
for limit in 999 1000; do
  make_catalogue "$work/files$limit" 1
  # 001.jpg and 1.png are there already.
  for n in $(seq 3 "$limit"); do : > "$work/files$limit/data/extra$n.dat"; done
  mkdir -p "$work/files$limit/data/a subfolder"
done

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1
shots=$2
export TAVRIC_MESSAGE_BOX_ANSWER=1
fail=0

start() {  # start DIR: runs tavric there and waits for its window
  dir=$1
  # A home of its own for the settings file; the folder is named on the command line.
  mkdir -p "$dir/home"
  (cd "$dir" && HOME="$dir/home" XDG_CONFIG_HOME= XDG_DATA_HOME= exec ./tavric "$dir" > out.txt 2> err.txt) &
  pid=$!
  wid=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
}
# Ends the test at once when the catalogue has no window: every later step would wait in vain.
need_window() {
  [ -n "$wid" ] || { echo "FAIL no window in $dir; its stderr:"; cat "$dir/err.txt"; echo 1 > "$work/fail.txt"; exit 1; }
}
finish() {  # Escape, then the exit status
  xdotool key --window "$wid" Escape 2>/dev/null
  status=0
  wait_for_exit $pid || status=$?
}
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.4; }
key() { xdotool key "$@"; sleep 0.4; }
typed() { xdotool type --delay 60 "$1"; sleep 0.5; }
# pasted TEXT: TEXT pasted from the clipboard with Ctrl+V. xdotool can type a
# Chinese character only by remapping a spare key for a moment, which a busy
# program may read after the mapping is gone; a paste gives the text whole.
pasted() { printf '%s' "$1" | xclip -loops 1 -selection clipboard; xdotool key ctrl+v; sleep 0.5; }
# The colour at the centre of the picture box (client 272,135, 376 x 254).
shown() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -format '%[hex:p{'$((X + 460)),$((Y + 262))'}]' info: | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'
}
# The JPEG's red comes back within a few units: only its strongest channel is compared.
reddish() { local c=$1; [ $((16#${c:1:2})) -ge 240 ] && [ $((16#${c:3:2})) -le 16 ] && [ $((16#${c:5:2})) -le 16 ] && echo red || echo "$c"; }
shown_reddish() { reddish "$(shown)"; }
row() {  # click list row k (from 0); rows are 16 pixels high under the header
  click 60 $((69 + 16 * $1))
}
# row_shown K: clicks row K, then the colour shown. Asked again and again, it
# clicks again: a click that came before the list was filled or refreshed
# picked the row it had then.
row_shown() { row "$1"; shown; }
# messages TEXT: how many message boxes of the running catalogue said TEXT
messages() { grep -c "$1" "$dir/err.txt"; }
running() { kill -0 $pid 2>/dev/null && echo yes || echo no; }
# The rows of the list as the screen shows them, as a checksum.
list_pixels() { pixels "$wid" 8 70 250 380; }
list_changed_from() { [ "$(list_pixels)" != "$1" ] && echo yes || echo no; }
# Gives 下一张 the keyboard focus without clicking it: pressed, then let go
# beside it. (A click would step, and every step gives the list the focus.)
focus_next_button() {
  xdotool mousemove --window "$wid" 392 404 mousedown 1 mousemove --window "$wid" 392 434 mouseup 1
  sleep 0.3
}
# focus_on WINDOW: gives WINDOW the focus, then the window that has it
focus_on() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null; xdotool getwindowfocus; }

# ---- Forty records: the first picture, every step, both jumps, paging, the searches, the hotkey ----
start "$work/forty"
check "window of the forty-record catalogue" yes "$([ -n "$wid" ] && echo yes || echo no)"
need_window
wait_for "001.jpg shown at start" red shown_reddish
import -window root "$shots/catalogue_start.png" 2>/dev/null
click 392 404                                  # 下一张
wait_for "下一张 from record 1" "$(colour 2)" shown
focus_next_button; key Right
wait_for "Right arrow on 下一张" "$(colour 3)" shown
focus_next_button; key Left
wait_for "Left arrow on 下一张" "$(colour 2)" shown
click 460 262                                  # the picture itself
wait_for "click on the picture" "$(colour 3)" shown
click 320 404                                  # 上一张
wait_for "上一张" "$(colour 2)" shown
xmessage -geometry +0+0 "another client" & other=$!
owid=$(wait_for_window '^xmessage$')          # (xmessage does not name its process on its window)
check "the other client's window" yes "$([ -n "$owid" ] && echo yes || echo no)"
wait_for "focus on the other client" "$owid" focus_on "$owid"
key Down
wait_for "hotkey while another client has the focus" "$(colour 3)" shown
kill $other 2>/dev/null
# The keys typed next go where the focus is: back to the catalogue, as a window manager does on a click.
wait_for "focus back on the catalogue" "$wid" focus_on "$wid"

click 524 404; typed 30; click 472 404         # item 30 with 跳到并关联第
wait_for "jump to item 30" "$(colour 30)" shown
click 392 404
wait_for "下一张 from 30 turns to page 2" "$(colour 31)" shown
wait_for "page 2 listed after the step (its second row)" "$(colour 32)" row_shown 1
click 392 404; click 392 404; click 392 404; click 392 404; click 392 404; click 392 404; click 392 404; click 392 404
wait_for "下一张 up to the last record" "$(colour 40)" shown
click 392 404
stays "下一张 on the last record does nothing" "$(colour 40)" 2 shown
click 32 476                                   # 上一页
wait_for "上一页: page 1" "$(colour 3)" row_shown 2
click 32 476
wait_for "上一页 on page 1 does nothing" "$(colour 1)" row_shown 0
click 320 404
stays "上一张 on record 1 does nothing" "$(colour 1)" 2 shown
click 144 476                                  # 下一页
wait_for "下一页: page 2" "$(colour 31)" row_shown 0
click 88 476                                   # 到首页
wait_for "到首页" "$(colour 5)" row_shown 4
click 244 476; typed 2; click 200 476          # page 2 with 跳转到
wait_for "jump to page 2" "$(colour 40)" row_shown 9
click 244 476; typed 3; click 200 476
wait_for "jump to page 3 refused" 1 messages '你已经超出总页数，总页数共2页，请重新输入！！！'
click 524 404; typed 41; click 472 404
wait_for "jump to item 41 refused" 1 messages '你输入的数值大于总项数40个，请重新输入'

# The sweeper fills the list once the typing has settled; a row clicked before
# that would be chosen already when the new rows come, and its click would show nothing.
list=$(list_pixels)
click 132 20; typed cat                        # the search box empties when it gets the focus
wait_for "the list shows what the ASCII search found" yes list_changed_from "$list"
wait_for "ASCII search, first match" "$(colour 7)" row_shown 0
import -window root "$shots/catalogue_search_ascii.png" 2>/dev/null
wait_for "ASCII search, second match" "$(colour 23)" row_shown 1
list=$(list_pixels)
click 132 20; pasted 猫
wait_for "the list shows what the Chinese search found" yes list_changed_from "$list"
wait_for "Chinese search, second match" "$(colour 35)" row_shown 1
import -window root "$shots/catalogue_search_chinese.png" 2>/dev/null
wait_for "Chinese search, first match" "$(colour 12)" row_shown 0
finish
check "forty: exit status after Escape" 0 "$status"

# ---- data.kdb missing: an empty window that no click ends ----
start "$work/missing"
check "window without data.kdb" yes "$([ -n "$wid" ] && echo yes || echo no)"
need_window
wait_for "message names data.kdb and the engine's code" 1 messages 'text: 无法打开数据库文件 data.kdb（错误 -3：指定文件未找到）'
wait_for "001.jpg shown without data.kdb" red shown_reddish
click 392 404; click 320 404; click 460 262; key Down; click 144 476; click 88 476
click 524 404; typed 1; click 472 404
click 132 20; typed ab; row 0
stays "still running after the clicks" yes 3 running
finish
check "missing data.kdb: exit status" 0 "$status"

# ---- The picture limit ----
start "$work/files999"
check "999 files: the window opens" yes "$([ -n "$wid" ] && echo yes || echo no)"
finish
check "999 files: exit status" 0 "$status"
check "999 files: no limit message" 0 "$(grep -c '程序使用图片最大使用量为999张' "$work/files999/err.txt")"
start "$work/files1000"
finish
check "1000 files: exit status" 0 "$status"
check "1000 files: the limit message" 1 "$(grep -c '程序使用图片最大使用量为999张' "$work/files1000/err.txt")"
check "1000 files: its caption" 1 "$(grep -c 'caption: 用户请注意' "$work/files1000/err.txt")"
echo "$fail" > "$work/fail.txt"
DRIVE

under_xvfb 600 1280x1024 bash "$work/drive.sh" "$work" "$shots"
exit "$(cat "$work/fail.txt" 2>/dev/null || echo 1)"
