#!/usr/bin/env bash
# Whole-program test of the main window: tavric given an empty catalogue folder
# (and a home of its own for its settings) under Xvfb shows its captioned
# window, centred, with the client size of its template; a screenshot is kept
# for comparing by eye; Escape ends it with 0. The message that the folder has
# no data.kdb is answered by the answer hook.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
program=$1
shots=${2:-.}
make_work
cp "$program" "$work/tavric"

# geometry_problems FILE: what is wrong with the window geometry in FILE
# (xdotool getwindowgeometry --shell), nothing when it is right.
geometry_problems() {
  local WIDTH= HEIGHT= X= Y=
  source "$1"
  # The template's outer size 663 x 545 less the frame: 657 x 517 client pixels.
  [ $((WIDTH - 657)) -ge -2 ] && [ $((WIDTH - 657)) -le 2 ] || echo "client width $WIDTH"
  [ $((HEIGHT - 517)) -ge -2 ] && [ $((HEIGHT - 517)) -le 2 ] || echo "client height $HEIGHT"
  # Centred on the 1280 x 1024 screen: the outer frame at ((1280-663)/2, (1024-545)/2).
  [ $((X - (1280 - 663) / 2)) -ge 0 ] && [ $((X - (1280 - 663) / 2)) -le 8 ] || echo "x $X"
  [ $((Y - (1024 - 545) / 2)) -ge 0 ] && [ $((Y - (1024 - 545) / 2)) -le 32 ] || echo "y $Y"
}

{ declare -f geometry_problems; cat <<'DRIVE'; } > "$work/drive.sh"
set -u
source "$E2E_LIB"
cd "$1"
mkdir -p home
start_window '^Tavric图片管理器 V4.O$' env HOME="$1/home" TAVRIC_MESSAGE_BOX_ANSWER=1 ./tavric "$1" || exit 1
# The window's place and size, once they are right or the deadline has passed.
placed() { xdotool getwindowgeometry --shell "$wid" > geometry.txt && geometry_problems geometry.txt; }
wait_for "window placed" "" placed
import -window root "$2/main_window.png" 2>/dev/null || true
xdotool key Escape
status=0
wait_for_exit $pid || status=$?
echo "$status" > status.txt
DRIVE

under_xvfb 300 1280x1024 bash "$work/drive.sh" "$work" "$shots"
source "$work/geometry.txt"
status=$(cat "$work/status.txt")
echo "client ${WIDTH}x${HEIGHT} at ${X},${Y}; exit status ${status}"
fail=0
problems=$(geometry_problems "$work/geometry.txt")
[ -z "$problems" ] || { echo "$problems"; fail=1; }
[ "$status" = 0 ] || { echo "exit status $status"; cat "$work/err.txt"; fail=1; }
exit $fail
