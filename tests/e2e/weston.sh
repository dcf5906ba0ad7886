#!/usr/bin/env bash
# Whole-program test of tavric under the weston compositor, natively on
# Wayland (Qt's wayland plugin) and through XWayland, against the same
# catalogue under Xvfb:
#   1. Xvfb: the client area's screenshot is the reference.
#   2. weston's headless backend (pixman renderer, XWayland, the debug protocol
#      that lets weston-screenshooter take pictures): in both modes the window
#      shows the reference picture, `tavric --next` and `--previous` step it,
#      and natively on Wayland the unusable hotkey is reported once on stderr.
#      The headless backend has no seat, so nothing can be clicked there (and
#      Xwayland ends on pointer input without one).
#   3. weston's X11 backend inside Xvfb, whose seat takes xdotool's input:
#      through XWayland a click on 下一张 steps, and the close button of weston's
#      own window frame ends tavric cleanly (status 0).
#   weston.sh TAVRIC KDB [SCREENSHOT_DIR]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
shots=${3:-}
work=$(mktemp -d)
cleanup() {
  # Whatever a failed phase left running.
  [ -f "$work/pids" ] && xargs -r kill < "$work/pids" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "${KEEP_WORK:-}" ] && trap - EXIT && echo "work: $work"
make_colour_catalogue "$work/three" 3 "$1" "$2"
: > "$work/results.txt"
cat > "$work/weston.ini" <<'INI'
[shell]
background-color=0xff204060
panel-position=none
INI
# Weston's XWayland makes its socket there; a machine that never ran an X server lacks the folder.
[ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }

cat > "$work/common.sh" <<'COMMON'
set -u
source "$E2E_LIB"
work=$1
dir=$work/three
private_session "$work/run"
export HOME=$dir/home XDG_CONFIG_HOME= XDG_DATA_HOME=
mkdir -p "$HOME"
unset WAYLAND_DISPLAY
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected $2, got $3"; fi >> "$work/results.txt"
}
# Picture box centre and the client size, in client pixels.
PX=460 PY=262 CW=657 CH=517
# start_tavric NAME ENV...: tavric on the catalogue with the environment given.
start_tavric() {
  local name=$1
  shift
  (cd "$dir" && exec env "$@" ./tavric "$dir" > "$work/$name.out" 2> "$work/$name.err") &
  pid=$!
  echo $pid >> "$work/pids"
}
# stop_tavric: sets status to the exit status of tavric, ended by TERM if it
# still runs after 30 seconds. (Not in a subshell: only this shell can reap it.)
stop_tavric() {
  poll 30 eval '! kill -0 $pid 2>/dev/null' || kill $pid 2>/dev/null
  status=0
  wait $pid || status=$?
}
# start_weston BACKEND OPTIONS...: weston with XWayland and the debug protocol on socket tavric-e2e;
# sets xdisplay to XWayland's display.
start_weston() {
  local backend=$1
  shift
  rm -f "$work/weston.log" "$XDG_RUNTIME_DIR"/tavric-e2e*
  weston --backend="$backend" --use-pixman --xwayland --debug --socket=tavric-e2e --config="$work/weston.ini" \
    --log="$work/weston.log" "$@" > "$work/weston.out" 2>&1 &
  weston_pid=$!
  echo $weston_pid >> "$work/pids"
  poll 60 test -S "$XDG_RUNTIME_DIR/tavric-e2e" && poll 60 grep -q 'xserver listening on display' "$work/weston.log"
  xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | tail -1)
}
stop_weston() { kill $weston_pid 2>/dev/null; wait $weston_pid 2>/dev/null; }
# screenshot NAME: weston's whole output as $work/NAME.png.
screenshot() {
  rm -rf "$work/shooter"
  mkdir "$work/shooter"
  (cd "$work/shooter" && WAYLAND_DISPLAY=tavric-e2e weston-screenshooter) > /dev/null 2>&1 &&
    mv "$work/shooter"/*.png "$work/$1.png"
}
# The client area's upper-left corner on the screen of X display $1 (window $wid): sets X and Y.
x_client_position() {
  eval "$(DISPLAY=$1 xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left \([XY]\): *\([0-9-]*\)/\1=\2/p')"
}
# crop IMAGE OUT: the client area at X,Y out of IMAGE.
crop() { convert "$1" -crop "${CW}x${CH}+$X+$Y" +repage "$2"; }
# The number of pixels in which two client pictures differ. The default button
# 添加 has a deeper shade while its window is active (weston activates an
# XWayland window; under Xvfb no window manager does), so its area is left out.
differing() {
  local a
  for a in "$1" "$2"; do convert "$a" -fill black -draw 'rectangle 590,412 654,488' "$a.masked.png"; done
  compare -metric AE "$1.masked.png" "$2.masked.png" null: 2>&1 | cut -d' ' -f1
}
# The picture box centre of the client area on the screenshot NAME shows COLOUR.
shows() { screenshot "$1" && [ "$(reddish "$(pixel_colour "$work/$1.png" $((X + PX)) $((Y + PY)))")" = "$2" ]; }
# Natively on Wayland, without Qt's own window frame, the client area is all
# that differs from the solid background: sets X and Y.
native_client() {
  screenshot native || return 1
  local geometry
  geometry=$(convert "$work/native.png" -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+')
  set -- $geometry
  [ "${1:-}" = $CW ] && [ "${2:-}" = $CH ] && X=$3 && Y=$4
}
native_shows() { native_client && shows native "$1"; }
# The client area as the screen shows it now, against the Xvfb picture: the
# number of differing pixels (asked again until the whole window has painted).
native_differing() { native_client && crop "$work/native.png" "$work/native_client.png" && differing "$work/xvfb.png" "$work/native_client.png"; }
xwayland_differing() {
  screenshot xwayland && x_client_position $xdisplay && crop "$work/xwayland.png" "$work/xwayland_client.png" &&
    differing "$work/xvfb.png" "$work/xwayland_client.png"
}
xwayland_shows() { x_client_position $xdisplay && shows xwayland "$1"; }
# step OPTION: the second tavric's exit status.
step() {
  local status=0
  "$dir/tavric" "$1" "$dir" > "$work/step.out" 2> "$work/step.err" || status=$?
  echo $status
}
COMMON

# ---- 1. The reference under Xvfb ----
cat > "$work/xvfb.sh" <<'DRIVE'
source "$(dirname "$0")/common.sh"
start_tavric xvfb
wid=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
shows_red() {
  x_client_position "$DISPLAY" && import -window root "$work/xvfb_screen.png" 2>/dev/null &&
    [ "$(reddish "$(pixel_colour "$work/xvfb_screen.png" $((X + PX)) $((Y + PY)))")" = red ]
}
check "Xvfb: the window shows 001.jpg" yes "$([ -n "$wid" ] && poll 60 shows_red && echo yes || echo no)"
x_client_position "$DISPLAY"
crop "$work/xvfb_screen.png" "$work/xvfb.png"
xdotool key --window "$wid" Escape 2>/dev/null
stop_tavric
check "Xvfb: exit status" 0 "$status"
DRIVE
under_xvfb 120 1280x1024 bash "$work/xvfb.sh" "$work" || true

# ---- 2. weston, headless ----
cat > "$work/headless.sh" <<'DRIVE'
source "$(dirname "$0")/common.sh"
start_weston headless-backend.so --width=1280 --height=1024
check "headless weston with XWayland started" yes "$([ -n "$xdisplay" ] && echo yes || echo no)"

# DISPLAY names XWayland, as in a desktop's Wayland session.
start_tavric native DISPLAY=$xdisplay WAYLAND_DISPLAY=tavric-e2e QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1
check "native Wayland: a ${CW}x${CH} client area showing 001.jpg" yes "$(poll 60 native_shows red && echo yes || echo no)"
wait_for "native Wayland: the picture is the Xvfb one" 0 native_differing
native_client  # X and Y for the checks below (the wait asked in a subshell)
poll 30 test -S "$XDG_RUNTIME_DIR"/tavric-*.socket
check "native Wayland: --next" 0 "$(step --next)"
check "native Wayland: record 2 after --next" yes "$(poll 30 shows native "$(colour 2)" && echo yes || echo no)"
check "native Wayland: --previous" 0 "$(step --previous)"
check "native Wayland: record 1 after --previous" yes "$(poll 30 shows native "$(colour 1)" && echo yes || echo no)"
check "native Wayland: the hotkey reported once" 1 "$(grep -c 'cannot work here: the window is shown natively on Wayland' "$work/native.err")"
check "native Wayland: with the advice" 1 "$(grep -c 'tavric --next' "$work/native.err")"
kill $pid
stop_tavric

start_tavric xwayland -u WAYLAND_DISPLAY DISPLAY=$xdisplay QT_QPA_PLATFORM=xcb
wid=$(DISPLAY=$xdisplay wait_for_window '^Tavric图片管理器 V4.O$' $pid)
check "XWayland: the window shows 001.jpg" yes "$([ -n "$wid" ] && poll 60 xwayland_shows red && echo yes || echo no)"
wait_for "XWayland: the picture is the Xvfb one" 0 xwayland_differing
x_client_position $xdisplay  # X and Y for the checks below (the wait asked in a subshell)
poll 30 test -S "$XDG_RUNTIME_DIR"/tavric-*.socket
check "XWayland: --next" 0 "$(step --next)"
check "XWayland: record 2 after --next" yes "$(poll 30 xwayland_shows "$(colour 2)" && echo yes || echo no)"
check "XWayland: no hotkey report (the X11 grab is possible)" 0 "$(grep -c 'cannot work here' "$work/xwayland.err")"
kill $pid
stop_tavric
stop_weston
DRIVE
timeout 200 bash "$work/headless.sh" "$work" || true

# ---- 3. weston's X11 backend in Xvfb: a seat for xdotool's input ----
cat > "$work/seat.sh" <<'DRIVE'
source "$(dirname "$0")/common.sh"
start_weston x11-backend.so --width=1024 --height=768
check "weston in Xvfb with XWayland started" yes "$([ -n "$xdisplay" ] && echo yes || echo no)"
# Input goes to weston's own window on the outer display, at its client position.
output_window() { outer=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -1) && [ -n "$outer" ]; }
poll 60 output_window
wid=$outer x_client_position "$DISPLAY"
OX=$X OY=$Y
# Weston follows the pointer from the moment it enters its window: the pointer
# starts outside, so that every move in goes through that entry.
xdotool mousemove 1270 1014
# click X Y: a click at client X,Y once XWayland has the pointer there (it
# learns the pointer's place from weston; a click must not outrun it).
click() {
  local tx=$((X + $1)) ty=$((Y + $2))
  xdotool mousemove $((OX + tx)) $((OY + ty))
  pointer_at() { [ "$(DISPLAY=$xdisplay xdotool getmouselocation 2>/dev/null | cut -d' ' -f1,2)" = "x:$tx y:$ty" ]; }
  poll 30 pointer_at
  xdotool click 1
}

start_tavric seat_xwayland -u WAYLAND_DISPLAY DISPLAY=$xdisplay QT_QPA_PLATFORM=xcb
wid=$(DISPLAY=$xdisplay wait_for_window '^Tavric图片管理器 V4.O$' $pid)
check "XWayland with a seat: the window shows 001.jpg" yes "$([ -n "$wid" ] && poll 60 xwayland_shows red && echo yes || echo no)"
x_client_position $xdisplay
click 392 404  # 下一张
check "XWayland: a click on 下一张 shows record 2" yes "$(poll 30 xwayland_shows "$(colour 2)" && echo yes || echo no)"
# The close button of weston's frame: the title bar's right end, above the client area.
click $((CW - 14)) -14
stop_tavric
check "XWayland: weston's close button ends tavric with 0" 0 "$status"

stop_weston
DRIVE
under_xvfb 200 1280x1024 bash "$work/seat.sh" "$work" || true

[ -n "$shots" ] && cp "$work"/xvfb.png "$work"/native_client.png "$work"/xwayland_client.png "$shots/" 2>/dev/null
cat "$work/results.txt"
! grep -q '^FAIL' "$work/results.txt" && [ "$(grep -c '^ok' "$work/results.txt")" -ge 3 ]
