#!/bin/sh
# Runs the suite with ctest and shows what needs a look: each test that fails (with its
# output), the tests that did not run, and the summary. A passing test prints nothing; on a
# terminal one line counts them as they pass. After the summary come the failed checks
# again, a few lines each, so that the end of a long log alone says what went wrong, and
# every skipped test with the reason it gave.
#
# The tests run with a PATH of only the programs a fresh machine has and the install groups
# give (scripts/test-path.py): a program that no group installs fails the test that starts
# it here, as on a fresh machine, even where it happens to be installed.
#   sh scripts/run-tests.sh [--groups=GROUP,...] BUILD [CTEST-OPTION...]   (default: check)
set -u
groups=check
case ${1:-} in --groups=*) groups=${1#--groups=}; shift ;; esac
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
testPath=$build/test-path
# shellcheck disable=SC2086 # the groups are words
python3 "$here/test-path.py" "$testPath" $(echo "$groups" | tr ',' ' ') || exit 1
testPath=$(cd "$testPath" && pwd)
ctest=$(command -v ctest)
status=$(mktemp)
trap 'rm -f "$status"' EXIT
if [ -t 1 ]; then progress=1; else progress=0; fi
{ (cd "$build" && PATH=$testPath "$ctest" --output-on-failure "$@"); echo $? >"$status"; } |
  awk -v progress="$progress" '
  # "  12/700 Test  #34: Suite.Name ......   Passed    0.05 sec"
  function shown(line) {
    if (counting) { printf "\r\033[K"; counting = 0 }
    print line
    fflush()
  }
  /^ *Start +[0-9]+: / { next }
  /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
    split($1, place, "/")
    if ($0 ~ / Passed +[0-9.]+ sec$/) {
      passed++
      if (progress) { printf "\r%d/%d passed", passed, place[2]; counting = 1; fflush() }
      next
    }
    line = $0
    sub(/ +Test +#[0-9]+: /, " ", line)
    sub(/ \.+/, " ", line)
    gsub(/  +/, " ", line)
    if (line ~ /Skipped [0-9.]+ sec$/) next  # listed again under "did not run"
    failing = line
    shown(line)
    next
  }
  # "path/to/test.cpp:213: Failure" and the lines that say what was expected; the report of a sanitizer
  # report and its first frames
  / Failure$|^==[0-9]+==ERROR: |: runtime error: / && digestLines < 120 {
    take = 6
    if (failing != named) { digest = digest failing "\n"; named = failing }
  }
  take > 0 { digest = digest "  " substr($0, 1, 200) "\n"; digestLines++; take-- }
  { shown($0) }
  END {
    if (counting) printf "\n"
    if (digest != "") printf "\nThe failed checks, in short:\n%s", digest
  }
'
# "path/test.cpp:30: Skipped", the reason's lines, then "[  SKIPPED ] Suite.Name (0 ms)".
awk '
  / Skipped$/ && !/^[0-9]+\/[0-9]+ / { reason = ""; taking = 1; next }
  taking && /^\[  SKIPPED \] / {
    name = $4
    gsub(/\n$/, "", reason)
    if (name != "") lines = lines "  " name ": " (reason == "" ? "(no reason given)" : reason) "\n"
    taking = 0
    next
  }
  taking { reason = reason (reason == "" ? "" : " ") $0 }
  END { if (lines != "") printf "\nSkipped, and why:\n%s", lines }
' "$build/Testing/Temporary/LastTest.log" 2>/dev/null
exit "$(cat "$status")"
