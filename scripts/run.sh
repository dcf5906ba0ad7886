#!/usr/bin/env bash
# Sets up the machine, builds, and opens the catalogue on a demo catalogue.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
BUILD_TYPE=Release "$top/scripts/build.sh" "$top/build"
demo=$top/build/demo
"$top/scripts/make-demo.sh" "$top/build" "$demo"
echo "Opening the demo catalogue ($demo): type in the search box at the top left (猫, 开心),"
echo "page with 上一页 / 下一页 / 跳转到, step with 上一张 / 下一张, a click on the picture or the"
echo "arrow keys. Its settings file is ~/.config/tavric/tavric.ini."
exec "$demo/tavric"
