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
sleep 0.5
xdotool windowfocus --sync "$other"
sleep 0.3
# The focus belongs to the other program (its window or one of its children).
focus=$(xdotool getwindowfocus)
focus_pid=$(xdotool getwindowpid "$focus" 2>/dev/null || xwininfo -tree -id "$focus" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p' | xargs -r xdotool getwindowpid)
if [ "$focus_pid" = "$other_pid" ]; then echo "focus other" > drive.txt; else echo "focus ${focus_pid:-none}" > drive.txt; fi
xdotool key Down
for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && kill $pid
wait $pid
echo "status $?" >> drive.txt
kill $other_pid 2>/dev/null
wait $other_pid 2>/dev/null
exit 0
DRIVE

under_xvfb 60 1024x768 bash "$work/drive.sh" "$work"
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
