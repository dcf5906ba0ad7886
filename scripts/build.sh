#!/usr/bin/env bash
# Configures and builds one build directory: scripts/build.sh [DIR] [cmake options...]
# BUILD_TYPE picks the configuration (Release unless set, the one configuration
# that scripts/run.sh and scripts/test.sh share, so one never rebuilds the
# other's build/); TARGETS, when set, limits what is built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}; shift || true
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" ${TARGETS:+--target $TARGETS}
