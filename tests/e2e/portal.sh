#!/usr/bin/env bash
# Whole-program test of the global hotkey through the desktop's global-shortcuts
# portal: a fake portal (fake_portal.py) on a private session bus, tavric under
# Xvfb. tavric binds its hotkey there (hotkey-33001, preferred trigger Down) and
# the picture steps each time the portal says the shortcut fired. When the
# portal refuses, tavric grabs the key on X11 instead; when that fails too
# (another tavric holds the key) both are reported on stderr, once. The
# picker binds its key there too, and the portal's activation shows its popup.
#   portal.sh TAVRIC KDB [TAVRIC_PICK]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
portal=$(cd "$(dirname "$0")" && pwd)/fake_portal.py
pick=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP_WORK:-}" ] && trap - EXIT && echo "work: $work"
make_colour_catalogue "$work/three" 3 "$1" "$2"
make_colour_catalogue "$work/other" 1 "$1" "$2"
: > "$work/results.txt"

cat > "$work/drive.sh" <<'DRIVE'
set -u
source "$E2E_LIB"
work=$1 portal=$2 mode=$3 pick=${4:-}
dir=$work/three
export XDG_RUNTIME_DIR=$work/run-$mode
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok   $mode: $1"; else echo "FAIL $mode: $1: expected $2, got $3"; fi >> "$work/results.txt"
}
shown() {
  eval "$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left \([XY]\): *\([0-9-]*\)/\1=\2/p')"
  import -window root "$work/shot.png" 2>/dev/null
  reddish "$(pixel_colour "$work/shot.png" $((X + 460)) $((Y + 262)))"
}
showing() { [ "$(shown)" = "$1" ]; }
fire() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    org.tavric.FakePortal.Fire string:"$1" 2>&1 | tr -d ' '
}

log=$work/portal-$mode.log
: > "$log"
/usr/bin/python3 "$portal" "$log" $([ "$mode" = refuse ] && echo REFUSE) 2> "$work/portal-$mode.err" &
portal_pid=$!
poll 30 grep -q '^ready$' "$log"
check "the fake portal is on the bus" 1 "$(grep -c '^ready$' "$log")"

if [ "$mode" = pick ]; then
  "$pick" --background "$dir" > "$work/pick.out" 2> "$work/pick.err" &
  pick_pid=$!
  poll 60 grep -q '^BindShortcuts' "$log"
  check "the picker's key bound: pick, CTRL+ALT+p" 1 "$(grep -c '^BindShortcuts session pick CTRL+ALT+p$' "$log")"
  popup() { xdotool search --onlyvisible --name '^Tavric Pick$' 2>/dev/null | head -1; }
  check "no popup before the activation" "" "$(popup)"
  check "the portal fires the picker's shortcut" booleantrue "$(fire pick)"
  poll 30 eval '[ -n "$(popup)" ]'
  check "the activation shows the popup" yes "$([ -n "$(popup)" ] && echo yes || echo no)"
  kill $pick_pid $portal_pid
  exit 0
fi
if [ "$mode" = refuse ]; then
  # Another tavric, without a session bus, holds Down through its X11 grab.
  other=$work/other
  mkdir -p "$other/home" "$work/run-other"
  chmod 700 "$work/run-other"
  (cd "$other" && exec env -u DBUS_SESSION_BUS_ADDRESS HOME="$other/home" XDG_RUNTIME_DIR="$work/run-other" \
    ./tavric "$other" > "$work/other.out" 2> "$work/other.err") &
  other_pid=$!
  check "the other tavric's window" yes "$([ -n "$(wait_for_window '^Tavric图片管理器 V4.O$' $other_pid)" ] && echo yes || echo no)"
fi
mkdir -p "$dir/home"
(cd "$dir" && HOME="$dir/home" XDG_CONFIG_HOME= XDG_DATA_HOME= exec ./tavric "$dir" > "$work/$mode.out" 2> "$work/$mode.err") &
pid=$!
wid=$(wait_for_window '^Tavric图片管理器 V4.O$' $pid)
[ "$mode" = refuse ] && wid=$(xdotool search --all --pid $pid --name '^Tavric图片管理器 V4.O$' | head -1)
check "window" yes "$([ -n "$wid" ] && echo yes || echo no)"
poll 60 showing red
check "001.jpg at start" red "$(shown)"
poll 30 grep -q '^BindShortcuts' "$log"
check "one session" 1 "$(grep -c '^CreateSession tavric$' "$log")"
check "the hotkey bound in it: hotkey-33001, Down" 1 "$(grep -c '^BindShortcuts session hotkey-33001 Down$' "$log")"

if [ "$mode" = bind ]; then
  check "the portal fires the shortcut" booleantrue "$(fire hotkey-33001)"
  poll 30 showing "$(colour 2)"
  check "record 2 after the activation" "$(colour 2)" "$(shown)"
  check "and again" booleantrue "$(fire hotkey-33001)"
  poll 30 showing "$(colour 3)"
  check "record 3 after the second activation" "$(colour 3)" "$(shown)"
  check "no hotkey report" 0 "$(grep -c 'cannot work here' "$work/$mode.err")"
else
  # The X11 grab that answers the refusal fails too (the other tavric holds
  # Down): that is reported once.
  poll 30 grep -q 'cannot work here' "$work/$mode.err"
  check "the refusal and the failed grab reported once" 1 \
    "$(grep -c "cannot work here: the desktop's shortcut portal failed (answer 2), and another program holds the key" "$work/$mode.err")"
  kill $other_pid
fi
check "still running" yes "$(kill -0 $pid 2>/dev/null && echo yes || echo no)"
xdotool key --window "$wid" Escape 2>/dev/null
poll 30 eval '! kill -0 $pid 2>/dev/null' || kill $pid
status=0
wait $pid || status=$?
check "exit status after Escape" 0 "$status"
kill $portal_pid
DRIVE

for mode in ${MODES:-bind refuse ${pick:+pick}}; do
  under_xvfb 150 1280x1024 dbus-run-session -- bash "$work/drive.sh" "$work" "$portal" "$mode" "$pick" || true
done
cat "$work/results.txt"
! grep -q '^FAIL' "$work/results.txt" && [ "$(grep -c '^ok' "$work/results.txt")" -ge 19 ]
