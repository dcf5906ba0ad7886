#!/usr/bin/env bash
# Fuzzes each target of a fuzz build a little beyond its corpus:
#   scripts/fuzz.sh BUILD_DIR [--keep]
# Each target first runs its corpus (fuzz/corpus/<target>/) once, then a fixed
# number of new executions starting from it. The counts are sized so that all
# targets together take about five minutes on a two-core machine; a finding
# (crash, sanitizer report, leak, timeout) fails the script and leaves its input
# in BUILD_DIR/fuzz-findings/<target>/. Inputs that add coverage go to
# BUILD_DIR/fuzz-new/<target>/; with --keep they are merged (minimised) into the
# corpus, to be committed when worth keeping.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: scripts/fuzz.sh BUILD_DIR [--keep]}
keep=${2:-}

# New executions per target: about 50 s each at the rates measured on the
# two-core machine while shared (executions per second: database 310, database
# write 170, index 100, pictures 1800-3700, pinyin 12000, profile 90, template
# section 2200-7200). A target missing here runs DefaultRuns.
declare -A runs=(
  [database_fuzz]=15000
  [database_write_fuzz]=8500
  [index_fuzz]=5000
  [pictures_fuzz]=120000
  [pinyin_fuzz]=500000
  [profile_fuzz]=4500
  [template_section_fuzz]=150000
)
DefaultRuns=20000

status=0
for source in "$top"/fuzz/*.cpp; do
  target=$(basename "$source" .cpp)
  count=${runs[$target]:-$DefaultRuns}
  binary=$build/bin/$target
  corpus=$top/fuzz/corpus/$target
  [[ -x $binary ]] || { echo "fuzz: $binary is missing" >&2; exit 1; }
  new=$build/fuzz-new/$target
  findings=$build/fuzz-findings/$target
  mkdir -p "$new" "$findings"
  folders=("$new")
  [[ -d $corpus ]] && folders+=("$corpus")
  start=$SECONDS
  echo "== $target: corpus, then $count new executions"
  # New coverage goes to $new (the first folder); the corpus is only read.
  if ! "$binary" -runs="$count" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/" "${folders[@]}" >"$build/fuzz-$target.log" 2>&1; then
    tail -n 60 "$build/fuzz-$target.log"
    echo "fuzz: $target FAILED; its input is in $findings/" >&2
    status=1
    continue
  fi
  found=$(find "$new" -type f | wc -l)
  echo "   $((SECONDS - start)) s, $(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-$target.log" |
    grep -o '[0-9]*$') executions, $found new inputs in $new"
  if [[ $keep == --keep && $found -gt 0 ]]; then
    "$binary" -merge=1 "$corpus" "$new" >>"$build/fuzz-$target.log" 2>&1
    echo "   merged into $corpus"
  fi
done
exit $status
