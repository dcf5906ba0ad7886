# Shared by the whole-program tests: sourced by each test script, and by the
# driver script it runs under Xvfb (through $E2E_LIB).
#
# A test never waits for a fixed time before it looks: after an action it asks
# again and again until what it checks holds, or until the deadline passes (a
# loaded machine can take many seconds for a step), and then says what it saw
# last. The short sleeps left between clicks and keys only pace the input.
export E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib.sh
# Seconds that any one wait may take.
export E2E_DEADLINE=${E2E_DEADLINE:-30}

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

# wait_for WHAT EXPECTED COMMAND...: runs COMMAND (a program or a shell
# function; it may act as well as look, e.g. click a row and read the picture)
# until what it prints is EXPECTED or the deadline passes. Prints "ok   WHAT",
# or "FAIL WHAT: expected ..., last saw ..." and sets fail=1; the status says
# which.
wait_for() {
  local what=$1 expected=$2 seen tries=0 end=$((SECONDS + E2E_DEADLINE))
  shift 2
  while :; do
    seen=$("$@" 2>/dev/null)
    tries=$((tries + 1))
    if [ "$seen" = "$expected" ]; then echo "ok   $what"; return 0; fi
    [ $SECONDS -lt $end ] || break
    sleep 0.2
  done
  echo "FAIL $what: expected $expected, last saw $seen (asked $tries times in ${E2E_DEADLINE} s)"
  e2e_screenshot "$what"
  fail=1
  return 1
}

# e2e_screenshot WHAT: when E2E_SHOTS names a folder, the screen as it was
# when WHAT failed is kept there.
e2e_screenshot() {
  [ -n "${E2E_SHOTS:-}" ] || return 0
  mkdir -p "$E2E_SHOTS"
  import -window root "$E2E_SHOTS/$(date +%H%M%S)-${1//[^[:alnum:]]/_}.png" 2>/dev/null
  echo "     (screen kept in $E2E_SHOTS)"
}

# stays WHAT EXPECTED SECONDS COMMAND...: for a step that must change nothing:
# COMMAND prints EXPECTED every time it is asked during SECONDS. Prints
# "ok   WHAT", or "FAIL WHAT: ..." with what it saw instead and sets fail=1.
stays() {
  local what=$1 expected=$2 seconds=$3 seen end
  shift 3
  end=$((SECONDS + seconds))
  while :; do
    seen=$("$@" 2>/dev/null)
    if [ "$seen" != "$expected" ]; then
      echo "FAIL $what: expected $expected throughout, saw $seen"
      e2e_screenshot "$what"
      fail=1
      return 1
    fi
    [ $SECONDS -lt $end ] || break
    sleep 0.2
  done
  echo "ok   $what"
}

# pixels WINDOW X Y WIDTH HEIGHT: a checksum of what the screen shows of that
# rectangle of WINDOW (in its own coordinates), to see when it changes.
pixels() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage rgb:- 2>/dev/null | md5sum
}

# wait_for_window NAME [PID]: prints the first visible window whose name matches
# the regular expression NAME (of process PID when given), or nothing when none
# shows within a minute (a loaded machine can take many seconds to start a Qt
# program) or PID ends first.
wait_for_window() {
  local name=$1 pid=${2:-} found= end=$((SECONDS + 2 * E2E_DEADLINE))
  while [ $SECONDS -lt $end ]; do
    if [ -n "$pid" ]; then kill -0 "$pid" 2>/dev/null || break; fi
    found=$(xdotool search --onlyvisible ${pid:+--all --pid "$pid"} --name "$name" 2>/dev/null | head -1) &&
      [ -n "$found" ] && break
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

# wait_for_exit PID: waits until process PID (a child of this shell) ends, at
# most the deadline, then ends it if it has not; its exit status, or the
# signal's status after "still running after N s" when it had to be ended.
wait_for_exit() {
  local pid=$1 end=$((SECONDS + E2E_DEADLINE))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "still running after $E2E_DEADLINE s: ended" >&2
    kill "$pid" 2>/dev/null
  fi
  local status=0
  wait "$pid" || status=$?
  return $status
}
