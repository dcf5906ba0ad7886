# Shared by the whole-program tests: sourced by each test script, and by the
# driver script it runs under Xvfb (through $E2E_LIB).
export E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lib.sh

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
