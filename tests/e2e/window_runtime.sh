#!/usr/bin/env bash
# Whole-program test of the window runtime: starts the small test program under
# Xvfb, clicks its button, types into its first edit box, presses Tab and Escape
# with xdotool, and checks the handler calls the program printed.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
make_work
cp "$program" "$work/program"

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
cd "$1"
start_window '^E2E Demo$' ./program || exit 1
# Each step waits until the program has printed what the step before it caused.
printed() { grep -cxF "$1" out.txt; }
wait_for "created" 1 printed created
xdotool mousemove --window "$wid" 30 35 click 1      # the button at 20,20: client point 10,15
wait_for "clicked" 1 printed "changed go"
xdotool mousemove --window "$wid" 60 82 click 1      # into the first edit box
sleep 0.3
xdotool key End
xdotool type --delay 50 'ab'
wait_for "typed" 1 printed "changed goab"
xdotool key Tab
wait_for "Tab" 1 printed "second got focus"
xdotool key Escape
status=0
wait_for_exit $pid || status=$?
echo "status $status" >> out.txt
DRIVE

under_xvfb 300 1024x768 bash "$work/drive.sh" "$work"
cat "$work/out.txt"

expected='created
button down 10 15 0
clicked
changed go
char 97
changed goa
char 98
changed goab
first lost focus
second got focus
destroying goab
loop ended
status 0'
if [ "$(cat "$work/out.txt")" != "$expected" ]; then
  echo "unexpected handler calls; stderr:"
  cat "$work/err.txt"
  exit 1
fi
echo "handler calls as expected"
