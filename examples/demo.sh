#!/bin/sh
# Starts a local session (DOOR.SYS names COM0:) from the example files, with this terminal as
# the operator's screen and keyboard, and reports the errorlevel it ended with.
#   sh examples/demo.sh [path/to/tolvek]
set -e
binary=${1:-build/tolvek}
case $binary in /*) ;; *) binary=$(pwd)/$binary ;; esac
here=$(cd "$(dirname "$0")" && pwd)

# A scratch copy, so that the session writes nothing into the source tree.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cp "$here/TOLVEK.CNF" "$here/DOOR.SYS" "$here/WELCOME.TXT" "$here/WELCOME.TXTG" "$work/"
cd "$work"

set +e
TOLVEK_DRIVE_C="$work" "$binary" TOLVEK.CNF
code=$?
set -e
case $code in
157) meaning="on to the door" ;;
0) meaning="back to the BBS" ;;
*) meaning="start-up error" ;;
esac
printf '\ntolvek ended with errorlevel %d: %s\n' "$code" "$meaning"
