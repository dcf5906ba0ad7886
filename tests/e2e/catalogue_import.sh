#!/usr/bin/env bash
# Whole-program tests of the import, the categories, the common mark and the
# feedback panel: tavric in generated catalogue folders under Xvfb, used only
# through real input. File dialogs are answered by the dialog answer variable
# and message boxes by the message-box answer variable (Yes / OK); what the
# program did is read back from the picture box's colour, the files, the
# database (kdb dump and kdb check), the category file and the clipboard (xclip).
# The last part runs two tavric processes on one catalogue, importing in turn.
#   catalogue_import.sh TAVRIC KDB
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
kdb=$2
make_work
password=$E2E_PASSWORD


# make_catalogue DIR: five records (data/n.png of colour n), record 2 in 风景,
# record 4 common, and the categories 商品 and 风景.
make_catalogue() {
  local dir=$1 n category common
  mkdir -p "$dir/data" "$dir/home"
  cp "$program" "$dir/tavric"
  "$kdb" catalogue "$dir" -p "$password" >/dev/null
  for n in 1 2 3 4 5; do
    category=0; [ $n = 2 ] && category=2
    common=false; [ $n = 4 ] && common=true
    convert -size 120x90 "xc:$(colour "$n")" "$dir/data/$n.png"
    "$kdb" append "$dir/data.kdb" -p "$password" number="$n" fileName="$n.png" category=$category \
      description="图片 $n" common=$common >/dev/null
  done
  convert -size 120x90 xc:'#ff0000' -quality 95 "$dir/data/001.jpg"
  printf '[商品]\r\n项目文本=商品\r\n[风景]\r\n项目文本=风景\r\n' | iconv -f UTF-8 -t GBK > "$dir/配置.ini"
}

make_catalogue "$work/one"
make_catalogue "$work/two"
mkdir -p "$work/outside"
for n in 21 22 23 24 25; do convert -size 120x90 "xc:$(colour "$n")" "$work/outside/new$n.png"; done

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1
kdb=$2
password=$3
readme=$4
export TAVRIC_MESSAGE_BOX_ANSWER=6   # Yes to the questions; it closes the OK boxes as well
fail=0

start() {  # start DIR NAME [DIALOG ANSWERS]: runs tavric in DIR, its output in NAME.out/.err, and waits for its window
  local dir=$1 answers=${3:-}
  name=$2
  (cd "$dir" && HOME="$dir/home" XDG_CONFIG_HOME= XDG_DATA_HOME= TAVRIC_FILE_DIALOG_ANSWER="$answers" \
     exec ./tavric "$dir" > "$name.out" 2> "$name.err") &
  pid=$!
  wid=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
  # Every later step would wait in vain: the test ends here.
  [ -n "$wid" ] || { echo "FAIL no window in $dir; its stderr:"; cat "$name.err"; echo 1 > "$work/fail.txt"; exit 1; }
}
finish() {  # finish PID WID: Escape, then the exit status
  xdotool key --window "$2" Escape 2>/dev/null
  status=0
  wait_for_exit $1 || status=$?
}
click() { xdotool windowraise "$wid" 2>/dev/null; xdotool mousemove --window "$wid" "$1" "$2" click 1; sleep 0.5; }
key() { xdotool key "$@"; sleep 0.4; }
typed() { xdotool type --delay 60 "$1"; sleep 0.5; }
shown() {  # the colour at the centre of the picture box
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -format '%[hex:p{'$((X + 460)),$((Y + 262))'}]' info: | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'
}
row() { click 60 $((72 + 19 * $1)); }
# row_shown K: clicks row K, then the colour shown. Asked again and again, it
# clicks again: a click that came before the list was refreshed picked the row it had then.
row_shown() { row "$1"; shown; }
# field DIR N NAME: field NAME of record N as kdb dump gives it
field() {
  "$kdb" dump "$1/data.kdb" -p "$password" | python3 -c '
import json, sys
n, name = int(sys.argv[1]), sys.argv[2]
for line in sys.stdin:
    r = json.loads(line)
    if r["n"] == n: print(json.dumps(r["fields"][name], ensure_ascii=False).strip("\""))' "$2" "$3"
}
records() { "$kdb" dump "$1/data.kdb" -p "$password" | wc -l; }
categories() { iconv -f GBK -t UTF-8 "$1/配置.ini" | grep -o '^\[.*\]' | tr -d '[] ' | tr '\n' ' '; }
# messages TEXT: how many message boxes of the last program started said TEXT
messages() { grep -c "$1" "$name.err"; }
same_file() { cmp -s "$1" "$2" && echo same || echo different; }
clipboard() { xclip -o -selection clipboard; }
# The import panel and the category panel, in window coordinates.
browse() { click 563 433; }
describe() { click 455 459; typed "$1"; }
first_import_category() { click 396 484; key Home; key Return; }
add() { click 623 451; }
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(visible_windows)" -gt "$1" ] && echo yes || echo no; }
# The rows of the list as the screen shows them, as a checksum.
list_pixels() { pixels "$wid" 8 70 250 380; }
list_changed_from() { [ "$(list_pixels)" != "$1" ] && echo yes || echo no; }
quick() {  # quick K [same]: item K of 组合框2, from 常用图片 at the top; the list changes, unless "same"
  local before list k
  before=$(visible_windows)
  list=$(list_pixels)
  click 348 26
  # The keys go to the dropped list only once it shows: wait for its window.
  wait_for "the list of 组合框2 drops" yes more_windows_than "$before"
  key Home; for k in $(seq 1 "$1"); do key Down; done; key Return
  wait_for "the list of 组合框2 closes" no more_windows_than "$before"
  # The list is filled again after the choice; a row clicked before that would
  # be chosen already when the new rows come, and its click would show nothing.
  [ "${2:-}" = same ] || wait_for "the list shows the rows of item $1" yes list_changed_from "$list"
}
# focus_on WINDOW: gives WINDOW the focus, then the window that has it
focus_on() { timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null; xdotool getwindowfocus; }
geometry_x() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^X=//p'; }

# ---- One program: import, the new picture shown, a category added, then killed ----
one=$work/one
start "$one" "$work/one-a" "$work/outside/new21.png"
check "window" yes "$([ -n "$wid" ] && echo yes || echo no)"
browse
wait_for "preview of the chosen picture" "$(colour 21)" shown
describe "new cat"
first_import_category                          # 商品, value 1
click 565 483                                  # 设置为常用
add
wait_for "success message" 1 messages 'text: 第6张图片添加成功！'
wait_for "picture copied unchanged" same same_file "$work/outside/new21.png" "$one/data/6.png"
wait_for "record 6 number" 6 field "$one" 6 number
wait_for "record 6 file name" 6.png field "$one" 6 fileName
wait_for "record 6 category" 1 field "$one" 6 category
wait_for "record 6 description" "new cat" field "$one" 6 description
wait_for "record 6 common" true field "$one" 6 common
# The preview still shows the new picture: another record first, so that the jump to 6 is seen to change it.
click 524 404; typed 5; click 472 404          # 跳到并关联第 5
wait_for "record 5 chosen" "$(colour 5)" shown
click 524 404; typed 6; click 472 404          # 跳到并关联第 6
wait_for "the imported picture shows when its number is chosen" "$(colour 21)" shown
click 332 58; typed 表情; click 397 58          # a new category with 按钮5
wait_for "category added" 1 messages 'text: 新分类  表情  添加成功！！！'
kill -9 $pid; wait $pid 2>/dev/null
check "category file after SIGKILL" "商品 风景 表情 " "$(categories "$one")"

# ---- Restarted: filters, assign mode, the common mark both ways, the clipboard ----
start "$one" "$work/one-b"
quick 1                                        # 商品: record 6 only
wait_for "filter 商品, first row" "$(colour 21)" row_shown 0
quick 0                                        # 常用图片: records 4 and 6
wait_for "filter 常用图片, first row" "$(colour 4)" row_shown 0
wait_for "filter 常用图片, second row" "$(colour 21)" row_shown 1
click 160 49                                   # assign mode on
wait_for "assign mode: record 4 chosen" "$(colour 4)" row_shown 0
quick 2 same                                   # 风景 is written into record 4
wait_for "assign mode writes the category" 2 field "$one" 4 category
stays "assign mode leaves the list" "$(colour 4)" 2 shown
click 160 49                                   # assign mode off
quick 2                                        # 风景: records 2 and 4
wait_for "filter 风景 after the assignment, first row" "$(colour 2)" row_shown 0
wait_for "filter 风景 after the assignment" "$(colour 4)" row_shown 1
click 524 404; typed 3; click 472 404          # record 3, not common
wait_for "record 3 chosen" "$(colour 3)" shown
click 588 404                                  # 添加到常用
wait_for "marked common" true field "$one" 3 common
click 588 404                                  # asked, Yes: unmarked
wait_for "unmarked" false field "$one" 3 common
wait_for "the question" 1 messages 'caption: 主人：请勿重复'
click 429 118                                  # the download address
wait_for "clipboard holds the download address" "$readme" clipboard
finish $pid "$wid"
check "exit status" 0 "$status"
check "database sound" 0 "$("$kdb" check "$one/data.kdb" -p "$password" >/dev/null 2>&1; echo $?)"

# ---- Two programs on one catalogue, importing in turn ----
two=$work/two
start "$two" "$work/two-a" "$(printf '%s\n%s' "$work/outside/new22.png" "$work/outside/new24.png")"
pa=$pid; wa=$wid
start "$two" "$work/two-b" "$(printf '%s\n%s' "$work/outside/new23.png" "$work/outside/new25.png")"
pb=$pid; wb=$wid
check "two windows" yes "$([ -n "$wa" ] && [ -n "$wb" ] && [ "$wa" != "$wb" ] && echo yes || echo no)"
# Side by side, so that each one's clicks reach it.
xdotool windowmove "$wa" 0 40; xdotool windowmove "$wb" 720 40
wait_for "first window moved" 0 geometry_x "$wa"
wait_for "second window moved" 720 geometry_x "$wb"
records=5
for turn in a b a b; do
  if [ $turn = a ]; then pid=$pa; wid=$wa; name=$work/two-a; else pid=$pb; wid=$wb; name=$work/two-b; fi
  # The keys go where the focus is: it is moved to this turn's window first,
  # as a window manager does on a click, and the turn starts once it is there.
  wait_for "turn $turn: its window has the focus" "$wid" focus_on "$wid"
  browse; describe "turn $turn"; first_import_category; add
  # The next turn starts once this import is in the database.
  records=$((records + 1))
  wait_for "turn $turn: record $records added" $records records "$two"
done
finish $pa "$wa"; finish $pb "$wb"
check "nine records" 9 "$(records "$two")"
for n in 6 7 8 9; do
  check "record $n number" $n "$(field "$two" $n number)"
  check "record $n file name" $n.png "$(field "$two" $n fileName)"
  check "picture $n is the one imported in turn $n" same \
    "$(cmp -s "$work/outside/new$((n + 16)).png" "$two/data/$n.png" && echo same || echo different)"
done
check "two programs: database sound" 0 "$("$kdb" check "$two/data.kdb" -p "$password" >/dev/null 2>&1; echo $?)"
echo "$fail" > "$work/fail.txt"
DRIVE

# A program run from outside an install points its help addresses at the checkout's README.
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
under_xvfb 600 1440x1024 bash "$work/drive.sh" "$work" "$kdb" "$password" "$readme"
exit "$(cat "$work/fail.txt" 2>/dev/null || echo 1)"
