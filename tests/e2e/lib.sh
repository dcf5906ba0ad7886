# Shared by the whole-program tests: sourced by each test script, and by the
# driver script it runs under Xvfb (through $E2E_LIB).
export E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib.sh

# The catalogue password the test catalogues are made with (the program's default).
export E2E_PASSWORD=${TAVRIC_DB_PASSWORD:-Pel1Vo2Ka3Mirn4Tu}

# make_work: a scratch folder in $work, removed when the script ends (kept when
# KEEP_WORK is set, for looking into a failure).
make_work() {
  work=$(mktemp -d)
  trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
}

# check WHAT EXPECTED ACTUAL: one line, ok or FAIL; a failure sets fail=1.
check() {
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected $2, got $3"; fail=1; fi
}

# colour N: the solid colour of test picture N, as #rrggbb.
colour() { printf '#%02x%02x%02x' $(( ($1 * 53 + 40) % 256 )) $(( ($1 * 97 + 20) % 256 )) $(( ($1 * 151 + 90) % 256 )); }

# under_xvfb SECONDS WIDTHxHEIGHT COMMAND...: COMMAND on an X server of its own.
under_xvfb() {
  local seconds=$1 screen=$2
  shift 2
  timeout "$seconds" xvfb-run -a -s "-screen 0 ${screen}x24" "$@"
}

# wait_for_window NAME [PID]: prints the first window whose name matches the
# regular expression NAME (of process PID when given), or nothing when none
# shows within a minute (a loaded machine can take many seconds to start a Qt
# program) or PID ends first.
wait_for_window() {
  local name=$1 pid=${2:-} found= i
  for i in $(seq 1 600); do
    if [ -n "$pid" ]; then kill -0 "$pid" 2>/dev/null || break; fi
    found=$(xdotool search ${pid:+--all --pid "$pid"} --name "$name" 2>/dev/null | head -1) && [ -n "$found" ] && break
    sleep 0.1
  done
  echo "$found"
}

# start_window NAME COMMAND...: runs COMMAND in the background with its output
# in out.txt and err.txt, and waits for its window NAME (as wait_for_window):
# sets pid and wid. When no window shows, it says so, ends the program and fails.
start_window() {
  local name=$1
  shift
  "$@" > out.txt 2> err.txt &
  pid=$!
  wid=$(wait_for_window "$name" $pid)
  [ -n "$wid" ] || { echo "no window"; kill $pid; return 1; }
}

# ---- Waiting for conditions, catalogues of coloured pictures ----

# poll SECONDS COMMAND...: runs COMMAND until it succeeds (status 0) or SECONDS
# have passed (status 1); a loaded machine decides how long it takes, the
# deadline only how long a failure takes to show.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# make_colour_catalogue DIR COUNT TAVRIC KDB: the program, data.kdb with COUNT
# records, data/n.png of colour n (PNG, so exact), and 001.jpg in pure red.
make_colour_catalogue() {
  local dir=$1 count=$2 n
  mkdir -p "$dir/data"
  cp "$3" "$dir/tavric"
  "$4" catalogue "$dir" -p "$E2E_PASSWORD" >/dev/null
  for n in $(seq 1 "$count"); do
    convert -size 120x90 "xc:$(colour "$n")" "$dir/data/$n.png"
    "$4" append "$dir/data.kdb" -p "$E2E_PASSWORD" number="$n" fileName="$n.png" \
      category=0 description="图片 $n" common=false >/dev/null
  done
  convert -size 120x90 xc:'#ff0000' -quality 95 "$dir/data/001.jpg"
}

# pixel_colour IMAGE X Y: the colour at (X, Y), as #rrggbb.
pixel_colour() {
  convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6 | tr 'A-F' 'a-f' | sed 's/^/#/'
}

# The JPEG's red comes back within a few units: "red" for a colour near it.
reddish() {
  local c=$1
  [ ${#c} = 7 ] && [ $((16#${c:1:2})) -ge 240 ] && [ $((16#${c:3:2})) -le 16 ] && [ $((16#${c:5:2})) -le 16 ] &&
    echo red || echo "$c"
}

# A runtime folder of the test's own for the command sockets, and no session
# bus of the desktop (whose shortcut portal would take the hotkey).
private_session() {
  export XDG_RUNTIME_DIR=$1
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS
}
