#!/bin/sh
# Long fuzzing: every fuzz_* program in BUILD/fuzz for MINUTES each, PARALLEL processes at
# a time in all. A target's time is run in turns of at most ten minutes, the turns of all
# targets taken in rotation, so that the processes stay busy to the end however the number
# of targets and of processes divide. Each target's corpus grows in BUILD/fuzz-long/corpus/NAME
# (seeded from fuzz/corpus/NAME, kept between runs). A finding does not stop its target: it
# is minimized into BUILD/fuzz-long/findings/NAME/ and the target goes on for the rest of its
# turn. At the end a table gives each target's runs, coverage and findings.
#   sh fuzz/run-long.sh BUILD MINUTES PARALLEL
# The inputs that add coverage to a saved corpus are merged back into fuzz/corpus/NAME by
#   sh fuzz/run-long.sh --merge BUILD
set -u
here=$(cd "$(dirname "$0")" && pwd)
turn_seconds=600
minimize_seconds=120

# One turn of one target: fuzz until its time is up, minimizing each finding on the way.
run_turn() {
  build=$1 name=$2 seconds=$3
  bin="$build/fuzz/fuzz_$name"
  out="$build/fuzz-long"
  work="$out/corpus/$name" raw="$out/raw/$name" found="$out/findings/$name"
  log="$out/$name.log"
  mkdir -p "$work" "$raw" "$found" "$here/corpus/$name"
  end=$(($(date +%s) + seconds))
  quick_crashes=0
  while :; do
    left=$((end - $(date +%s)))
    [ "$left" -gt 0 ] || break
    started=$(date +%s)
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$bin" -max_total_time="$left" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$raw/" "$work" "$here/corpus/$name" >>"$log" 2>&1 && break
    for artifact in "$raw"/*; do
      [ -f "$artifact" ] || continue
      minimized="$found/${artifact##*/}"
      "$bin" -minimize_crash=1 -max_total_time="$minimize_seconds" -timeout=20 \
        -exact_artifact_path="$minimized" "$artifact" >>"$out/$name.minimize.log" 2>&1
      [ -f "$minimized" ] || cp "$artifact" "$minimized"
      rm -f "$artifact"
    done
    # A target that fails as soon as it starts (a saved input that fails) is not restarted
    # for ever.
    if [ $(($(date +%s) - started)) -lt 5 ]; then
      quick_crashes=$((quick_crashes + 1))
      [ "$quick_crashes" -lt 3 ] || break
    else
      quick_crashes=0
    fi
  done
}

# name runs coverage features corpus findings, from the target's log and folders.
target_figures() {
  build=$1 name=$2
  out="$build/fuzz-long"
  log="$out/$name.log"
  runs=$(grep -h '^stat::number_of_executed_units' "$log" 2>/dev/null |
    awk '{ n += $2 } END { print n + 0 }')
  cov=$(grep -ho 'cov: [0-9]*' "$log" 2>/dev/null | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
  ft=$(grep -ho 'ft: [0-9]*' "$log" 2>/dev/null | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
  corpus=$(find "$out/corpus/$name" -type f 2>/dev/null | wc -l)
  findings=$(find "$out/findings/$name" -type f 2>/dev/null | wc -l)
  printf '%-16s %12s %8s %8s %8s %8s\n' "$name" "$runs" "$cov" "$ft" "$corpus" "$findings"
}

targets() {
  for bin in "$1"/fuzz/fuzz_*; do
    [ -x "$bin" ] && echo "${bin##*/fuzz_}"
  done
}

merge_back() {
  build=$1
  for name in $(targets "$build"); do
    grown="$build/fuzz-long/corpus/$name"
    [ -d "$grown" ] || continue
    before=$(find "$here/corpus/$name" -type f | wc -l)
    "$build/fuzz/fuzz_$name" -merge=1 -timeout=20 "$here/corpus/$name" "$grown" \
      >"$build/fuzz-long/$name.merge.log" 2>&1 || echo "$name: the merge failed"
    after=$(find "$here/corpus/$name" -type f | wc -l)
    echo "$name: $((after - before)) inputs added to fuzz/corpus/$name"
  done
}

case "${1:-}" in
--turn)
  run_turn "$2" "$3" "$4"
  exit 0
  ;;
--merge)
  merge_back "${2:-build-fuzz}"
  exit 0
  ;;
esac

build=${1:-build-fuzz}
minutes=${2:-10}
parallel=${3:-4}
names=$(targets "$build")
if [ -z "$names" ]; then
  echo "no fuzz programs in $build/fuzz (build the 'fuzzers' target)"
  exit 1
fi
mkdir -p "$build/fuzz-long"
for name in $names; do : >"$build/fuzz-long/$name.log"; done
count=$(echo "$names" | wc -w)
echo "== $count targets, $minutes min each, $parallel at a time: $(date -u +%H:%M) UTC"
# The turns, round by round: every target's first turn, then every target's second...
left=$((minutes * 60))
while [ "$left" -gt 0 ]; do
  turn=$((left < turn_seconds ? left : turn_seconds))
  for name in $names; do echo "$build $name $turn"; done
  left=$((left - turn))
done | xargs -P "$parallel" -L 1 sh "$0" --turn
echo "== done: $(date -u +%H:%M) UTC"
printf '%-16s %12s %8s %8s %8s %8s\n' target runs cov ft corpus findings
total=0
for name in $names; do
  target_figures "$build" "$name"
  total=$((total + $(find "$build/fuzz-long/findings/$name" -type f 2>/dev/null | wc -l)))
done
if [ "$total" -gt 0 ]; then
  echo "findings (minimized) in $build/fuzz-long/findings/"
  exit 1
fi
echo "no findings"
