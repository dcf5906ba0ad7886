#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test: the unit and window tests,
# the whole-program tests under Xvfb, the Debian package built, unpacked and
# started, the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz corpora under the sanitizers, then
# each fuzz target a little beyond its corpus (scripts/fuzz.sh).
# Every leg runs even when one before it failed; at the end one line per leg
# says whether it passed and how long its build and its tests took, and the
# status is not 0 when any leg failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" || { echo "setup failed: the packages that the build needs are missing"; exit 1; }

summary=()
failed=0
# leg NAME BUILD_DIR STEP...: runs the steps (shell functions named build_* or
# test_*) in order, stopping at the first that fails, and keeps one summary
# line: the result, the tests that failed (from ctest's record in BUILD_DIR,
# - for none) and each step's time.
leg() {
  local name=$1 dir=$2 step start seconds status result=passed times=() list
  shift 2
  echo "== $name"
  [ "$dir" = - ] || rm -f "$dir/Testing/Temporary/LastTestsFailed.log"
  for step in "$@"; do
    start=$SECONDS
    status=0
    "$step" || status=$?
    seconds=$((SECONDS - start))
    times+=("${step%%_*} $((seconds / 60))m$(printf '%02d' $((seconds % 60)))s")
    if [ $status -ne 0 ]; then
      result="FAILED in ${step%%_*} (status $status)"
      if [ "$dir" != - ] && [ -s "$dir/Testing/Temporary/LastTestsFailed.log" ]; then
        list=$(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log" | paste -sd' ')
        result+=": $list"
      fi
      failed=1
      break
    fi
  done
  local joined
  joined=$(printf '%s, ' "${times[@]}")
  summary+=("$(printf '%-8s %s (%s)' "$name" "$result" "${joined%, }")")
}

build_release() { BUILD_TYPE=Release "$top/scripts/build.sh" "$top/build"; }
test_release() { ctest --test-dir "$top/build" --output-on-failure -j"$(nproc)"; }
# The package is made from the release build.
test_package() {
  [ -x "$top/build/bin/tavric" ] || { echo "no release build of tavric to package"; return 1; }
  bash "$top/packaging/package_test.sh" "$top/build"
}
build_asan() {
  BUILD_TYPE=Debug "$top/scripts/build.sh" "$top/build-asan" -DTAVRIC_SANITIZE=ON -DTAVRIC_BENCH=OFF
}
test_asan() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-asan" --output-on-failure -j"$(nproc)" -E '^e2e'
}
build_fuzz() {
  CC=clang CXX=clang++ TARGETS=fuzz_targets "$top/scripts/build.sh" "$top/build-fuzz" -DTAVRIC_FUZZ=ON \
    -DTAVRIC_SANITIZE=ON -DTAVRIC_BENCH=OFF -DTAVRIC_UNIT_TESTS=OFF
}
test_fuzz() { ctest --test-dir "$top/build-fuzz" --output-on-failure -R '_corpus$'; }
# A fixed number of new executions per target, about 5 minutes in all.
beyond_corpora() { "$top/scripts/fuzz.sh" "$top/build-fuzz"; }

all_start=$SECONDS
leg release "$top/build" build_release test_release
leg package - test_package
leg asan "$top/build-asan" build_asan test_asan
leg fuzz "$top/build-fuzz" build_fuzz test_fuzz beyond_corpora
total=$((SECONDS - all_start))

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "total $((total / 60))m$(printf '%02d' $((total % 60)))s: $([ $failed = 0 ] && echo "every leg passed" || echo "a leg FAILED")"
exit $failed
