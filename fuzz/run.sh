#!/bin/sh
# Runs every fuzz_* program in the build directory for a set time from its saved corpus in
# fuzz/corpus/NAME/. New inputs are kept in BUILD/fuzz-corpus/NAME/ (the corpus in the
# repository stays as it is); a finding is written to BUILD/fuzz-findings/ and fails the run.
# Once it is mended, copy the finding into fuzz/corpus/NAME/ under a name that says what it
# found: the test suite replays every input there (the FuzzCorpus tests).
#   sh fuzz/run.sh BUILD [SECONDS]
set -u
build=${1:-build-fuzz}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
findings="$build/fuzz-findings"
mkdir -p "$findings"
failed=""
ran=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  seeds="$here/corpus/$name"
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work" "$seeds"
  ran=$((ran + 1))
  echo "== $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$bin" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$name-" "$work" "$seeds" >"$build/fuzz-$name.log" 2>&1; then
    failed="$failed $name"
    tail -n 40 "$build/fuzz-$name.log"
  else
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^#[0-9]+.*DONE' \
      "$build/fuzz-$name.log" | tail -n 3
  fi
done
if [ "$ran" = 0 ]; then
  echo "no fuzz programs in $build/fuzz (build the 'fuzzers' target)"
  exit 1
fi
if [ -n "$failed" ]; then
  echo "findings in:$failed (inputs in $findings)"
  exit 1
fi
echo "all $ran targets ran ${seconds}s each without a finding"
