#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test: the unit and window tests,
# the whole-program tests under Xvfb, the Debian package built, unpacked and
# started, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz corpora under the sanitizers, then
# each fuzz target a little beyond its corpus (scripts/fuzz.sh).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"

echo "== build (release) and all tests"
BUILD_TYPE=Release "$top/scripts/build.sh" "$top/build"
ctest --test-dir "$top/build" --output-on-failure -j"$(nproc)"

echo "== Debian package: build, unpack and start it under Xvfb"
bash "$top/packaging/package_test.sh" "$top/build"

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
BUILD_TYPE=Debug "$top/scripts/build.sh" "$top/build-asan" -DTAVRIC_SANITIZE=ON -DTAVRIC_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$top/build-asan" --output-on-failure -j"$(nproc)" -E '^e2e'

echo "== fuzz corpora under the sanitizers (clang, libFuzzer)"
CC=clang CXX=clang++ TARGETS=fuzz_targets "$top/scripts/build.sh" "$top/build-fuzz" -DTAVRIC_FUZZ=ON -DTAVRIC_SANITIZE=ON \
  -DTAVRIC_BENCH=OFF -DTAVRIC_UNIT_TESTS=OFF
ctest --test-dir "$top/build-fuzz" --output-on-failure -R '_corpus$'

echo "== fuzzing beyond the corpora (a fixed number of new executions per target, about 5 minutes)"
"$top/scripts/fuzz.sh" "$top/build-fuzz"
