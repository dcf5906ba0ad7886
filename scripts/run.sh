#!/usr/bin/env bash
# Sets up the machine, builds, and opens the catalogue on a demo catalogue.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
BUILD_TYPE=Release "$top/scripts/build.sh" "$top/build"
if [[ ! -x "$top/build/bin/tavric" ]]; then
  echo "Tavric is built (tools in build/bin), but the catalogue application itself does not exist yet: nothing to open."
  exit 0
fi
demo=$top/build/demo
"$top/scripts/make-demo.sh" "$top/build" "$demo"
echo "Opening the main window. Its units are all there; the catalogue's own handlers (browsing,"
echo "search, import, categories) are not written yet, so the window does not act on the demo data."
exec "$demo/tavric"
