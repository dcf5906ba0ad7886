#!/usr/bin/env bash
# Whole-program test of the hotkey: the test program registers the Down arrow
# through HotKeyRegister under Xvfb; a second program (the same binary started
# with "other") takes the focus; xdotool presses Down, and the first program's
# Label raises its feedback event with identifier 33001 and 0.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
make_work
cp "$program" "$work/program"

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
cd "$1"
./program > out.txt 2> err.txt &
pid=$!
./program other > other.txt 2>&1 &
other_pid=$!
wid=$(wait_for_window '^E2E Hotkey$' $pid)
other=$(wait_for_window '^E2E Other$' $other_pid)
[ -n "$wid" ] && [ -n "$other" ] || { echo "no window" > drive.txt; kill $pid $other_pid; exit 1; }
registered() { grep -c '^registered' out.txt; }
wait_for "the hotkey registered" 1 registered
# The focus belongs to the other program (its window or one of its children).
focus_owner() {
  local focus focus_pid
  timeout 5 xdotool windowfocus --sync "$other" 2>/dev/null
  focus=$(xdotool getwindowfocus)
  focus_pid=$(xdotool getwindowpid "$focus" 2>/dev/null ||
    xwininfo -tree -id "$focus" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' | xargs -r xdotool getwindowpid)
  if [ "$focus_pid" = "$other_pid" ]; then echo other; else echo "${focus_pid:-none}"; fi
}
wait_for "focus on the other program" other focus_owner
echo "focus $(focus_owner)" > drive.txt
xdotool key Down
# The feedback event ends the program.
status=0
wait_for_exit $pid || status=$?
echo "status $status" >> drive.txt
kill $other_pid 2>/dev/null
wait $other_pid 2>/dev/null
exit 0
DRIVE

under_xvfb 300 1024x768 bash "$work/drive.sh" "$work"
# The program's own lines, then the driver's.
output=$(cat "$work/out.txt" "$work/drive.txt")
echo "$output"

expected='registered 33001
feedback 33001 0
focus other
status 0'
if [ "$output" != "$expected" ]; then
  echo "unexpected output; stderr:"
  cat "$work/err.txt"
  exit 1
fi
echo "the hotkey reached the Label while the other program had the focus"
