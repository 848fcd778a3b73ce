#!/bin/sh
# Starts a local session (DOOR.SYS names COM0:) from the example files, with this terminal as
# the operator's screen and keyboard, and reports the errorlevel it ended with.
#   sh examples/demo.sh [path/to/tolvek]
# Without a path it runs the tolvek installed with it (PREFIX/bin beside
# PREFIX/share/doc/tolvek/examples), else the one built in the source tree, else the one on
# the PATH.
set -e
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-}
if [ -z "$binary" ]; then
    case $here in
    */share/doc/tolvek/examples) candidate=${here%/share/doc/tolvek/examples}/bin/tolvek ;;
    *) candidate=$here/../build/tolvek ;;
    esac
    if [ -f "$candidate" ] && [ -x "$candidate" ]; then binary=$candidate; fi
fi
if [ -z "$binary" ]; then
    binary=$(command -v tolvek) || {
        echo "demo.sh: no tolvek found: give its path, as in: sh demo.sh path/to/tolvek" >&2
        exit 127
    }
fi
case $binary in /*) ;; *) binary=$(pwd)/$binary ;; esac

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
