#!/bin/sh
# Runs every benchmark program in the build directory and prints one table of figures.
# Each benchmark prints lines of the form "figure name: value unit — how it was measured";
# the table has the figure, its value and how it was measured in three columns. A benchmark
# that fails or runs past its time is named at the end, and the run then fails.
#   sh bench/run.sh [BUILD] [SECONDS per benchmark, default 120]
set -u
build=${1:-build}
limit=${2:-120}
found=0
failed=""
row() { printf '%-46s  %-18s  %s\n' "$1" "$2" "$3"; }
row "figure" "value" "how measured"
row "------" "-----" "------------"
for bin in "$build"/bench_*; do
  [ -x "$bin" ] || continue
  found=1
  out=$(timeout "$limit" "$bin" 2>/dev/null)
  status=$?
  [ "$status" = 0 ] || failed="$failed ${bin##*/}($status)"
  printf '%s\n' "$out" | while IFS= read -r line; do
    case "$line" in
      *:*)
        name=${line%%:*}
        rest=${line#*: }
        value=${rest%% — *}
        how=""
        [ "$value" = "$rest" ] || how=${rest#* — }
        row "$name" "$value" "$how"
        ;;
    esac
  done
done
if [ "$found" = 0 ]; then
  echo "no benchmark programs in $build (build the 'benchmarks' target)"
  exit 1
fi
if [ -n "$failed" ]; then
  echo "failed or timed out (exit status):$failed"
  exit 1
fi
