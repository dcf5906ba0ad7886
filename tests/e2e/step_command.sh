#!/usr/bin/env bash
# Whole-program test of `tavric --next` and `tavric --previous` under Xvfb: a
# running tavric steps as its hotkey does when another tavric process asks it
# over the catalogue folder's command socket; with none running for the
# folder, or no runtime folder for sockets, the command fails with a message.
#   step_command.sh TAVRIC KDB
set -euo pipefail
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_colour_catalogue "$work/three" 3 "$1" "$2"
mkdir -p "$work/empty"

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1
dir=$work/three
private_session "$work/run"
fail=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected $2, got $3"; fail=1; fi
}
# The colour at the centre of the picture box (client 460,262).
shown() {
  eval "$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left \([XY]\): *\([0-9-]*\)/\1=\2/p')"
  import -window root "$work/shot.png" 2>/dev/null
  reddish "$(pixel_colour "$work/shot.png" $((X + 460)) $((Y + 262)))"
}
showing() { [ "$(shown)" = "$1" ]; }
# step OPTION [FOLDER]: runs the second tavric; its status, then its stderr.
step() {
  local status=0
  "$dir/tavric" "$@" > "$work/step.out" 2> "$work/step.err" || status=$?
  echo "$status"
}

mkdir -p "$dir/home"
(cd "$dir" && HOME="$dir/home" XDG_CONFIG_HOME= XDG_DATA_HOME= exec ./tavric "$dir" > out.txt 2> err.txt) &
pid=$!
wid=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
check "window" yes "$([ -n "$wid" ] && echo yes || echo no)"
wait_for "001.jpg at start" red shown
poll 30 test -S "$XDG_RUNTIME_DIR"/tavric-*.socket
check "--next: status" 0 "$(step --next "$dir")"
wait_for "--next shows record 2" "$(colour 2)" shown
check "--next without FOLDER: the program's own folder" 0 "$(cd "$dir" && step --next)"
wait_for "--next shows record 3" "$(colour 3)" shown
check "--next on the last record: status" 0 "$(step --next "$dir/./")"
check "--previous: status" 0 "$(step --previous "$dir")"
wait_for "--previous shows record 2" "$(colour 2)" shown
check "--next and --previous together: usage" 2 "$(step --next --previous "$dir")"
check "a folder with no tavric running: status" 1 "$(step --next "$work/empty")"
check "... its message" 1 "$(grep -c "no Tavric is running for the catalogue in $work/empty" "$work/step.err")"
check "no runtime folder: status" 1 "$(XDG_RUNTIME_DIR= step --next "$dir")"
check "... its message" 1 "$(grep -c 'XDG_RUNTIME_DIR is not set' "$work/step.err")"
check "the picture stayed" "$(colour 2)" "$(shown)"
check "the X11 grab works here: no hotkey report" 0 "$(grep -c 'cannot work here' "$dir/err.txt")"

xdotool key --window "$wid" Escape 2>/dev/null
poll 30 eval '! kill -0 $pid 2>/dev/null' || kill $pid
wait $pid
check "exit status after Escape" 0 "$?"
check "the socket is gone with the program" 0 "$(ls "$XDG_RUNTIME_DIR" | grep -c socket)"
check "--next after the end: status" 1 "$(step --next "$dir")"
check "... its message" 1 "$(grep -c 'no Tavric is running' "$work/step.err")"
echo "$fail" > "$work/fail.txt"
DRIVE

under_xvfb 170 1280x1024 bash "$work/drive.sh" "$work"
exit "$(cat "$work/fail.txt" 2>/dev/null || echo 1)"
