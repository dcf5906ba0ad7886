#!/usr/bin/env bash
# Whole-program tests of several tavric processes on one catalogue: two
# windows closed at the same moment keep every category in its place, and a
# program started earlier does not undo, when it closes, a category that
# another program added.
#   catalogue_processes.sh TAVRIC KDB [TRIALS]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
kdb=$2
trials=${3:-20}
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
password=${TAVRIC_DB_PASSWORD:-Pel1Vo2Ka3Mirn4Tu}

dir=$work/cat
mkdir -p "$dir/data" "$dir/home"
cp "$program" "$dir/tavric"
"$kdb" catalogue "$dir" -p "$password" >/dev/null
for n in 1 2 3; do
  convert -size 120x90 xc:'#336699' "$dir/data/$n.png"
  "$kdb" append "$dir/data.kdb" -p "$password" number=$n fileName=$n.png category=$n description="p $n" common=false >/dev/null
done
eight=""
for name in 商品 风景 表情 动物 美食 人物 文字 其他; do eight+="[       $name       ]\r\n项目文本=       $name       \r\n"; done
printf "$eight" | iconv -f UTF-8 -t GBK > "$work/eight.ini"

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1
trials=$2
dir=$work/cat
export TAVRIC_MESSAGE_BOX_ANSWER=1
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected $2, got $3"; fail=1; fi
}
categories() { iconv -f GBK -t UTF-8 "$dir/配置.ini" 2>/dev/null | grep -o '^\[.*\]' | tr -d '[] ' | tr '\n' ' '; }
start() {  # start NAME: tavric on the catalogue; its pid in $pid, its window in $wid
  (cd "$dir" && HOME="$dir/home" XDG_CONFIG_HOME= XDG_DATA_HOME= exec ./tavric "$dir" > "$work/$1.out" 2> "$work/$1.err") &
  pid=$!
  wid=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
}
ended() {  # ended PID: waits for the process to end (as wait_for_exit); its status in $status
  status=0
  wait_for_exit $1 || status=$?
}
# at WINDOW X Y: yes when WINDOW stands at X,Y on the screen
at() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  [ "${X:-}" = "$2" ] && [ "${Y:-}" = "$3" ] && echo yes || echo no
}
added_reports() { grep -c 'text: 新分类  Zoo  添加成功' "$work/adder.err"; }

# ---- Two windows closed at once, again and again ----
expected="商品 风景 表情 动物 美食 人物 文字 其他 "
lost=0
for trial in $(seq 1 "$trials"); do
  cp "$work/eight.ini" "$dir/配置.ini"
  start a; pa=$pid; wa=$wid
  start b; pb=$pid; wb=$wid
  if [ -z "$wa" ] || [ -z "$wb" ]; then echo "FAIL trial $trial: no window"; fail=1; kill $pa $pb 2>/dev/null; wait; continue; fi
  xdotool key --window "$wa" Escape 2>/dev/null & xdotool key --window "$wb" Escape 2>/dev/null & wait %1 %2 2>/dev/null
  ended $pa; ended $pb
  [ "$(categories)" = "$expected" ] || { lost=$((lost + 1)); echo "     trial $trial left: $(categories)"; }
done
check "trials that lost or moved a category, of $trials" 0 "$lost"

# ---- A program started earlier closes after another added a category ----
cp "$work/eight.ini" "$dir/配置.ini"
start early; pe=$pid; we=$wid
start adder; wid_adder=$wid; pa=$pid
xdotool windowmove "$we" 0 40; xdotool windowmove "$wid_adder" 720 40
poll "$E2E_DEADLINE" eval '[ "$(at "$we" 0 40)$(at "$wid_adder" 720 40)" = yesyes ]'
xdotool windowraise "$wid_adder"; xdotool mousemove --window "$wid_adder" 332 58 click 1; sleep 0.5
xdotool type --delay 60 "Zoo"; sleep 0.5
xdotool mousemove --window "$wid_adder" 397 58 click 1
wait_for "the category was reported added" 1 added_reports
xdotool key --window "$wid_adder" Escape; ended $pa
xdotool key --window "$we" Escape; ended $pe
check "the earlier program kept it when it closed" "$expected""Zoo " "$(categories)"
echo "$fail" > "$work/fail.txt"
DRIVE

under_xvfb 900 1440x1024 bash "$work/drive.sh" "$work" "$trials"
exit "$(cat "$work/fail.txt" 2>/dev/null || echo 1)"
