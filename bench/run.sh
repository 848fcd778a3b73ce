#!/bin/sh
# Runs every benchmark program in the build directory and prints one table of figures.
# Each benchmark prints lines of the form "figure name: value unit — how it was measured".
set -u
build=${1:-build}
found=0
printf '%-44s  %s\n' "figure" "value — how measured"
printf '%-44s  %s\n' "------" "--------------------"
for bin in "$build"/bench_*; do
  [ -x "$bin" ] || continue
  found=1
  "$bin" 2>/dev/null | while IFS= read -r line; do
    case "$line" in
      *:*) printf '%-44s  %s\n' "${line%%:*}" "${line#*: }" ;;
    esac
  done
done
[ "$found" = 1 ] || echo "no benchmark programs in $build (build the 'benchmarks' target)"
