#!/bin/sh
# Windows programs under wine for the tests, in one prefix for the whole test run:
#   sh wine.sh up PREFIX              makes the prefix the first time (wineboot, a few seconds)
#                                     and starts a wineserver that stays while tests come
#                                     (until 30 s after the last program), so that each start
#                                     is fast
#   sh wine.sh run PREFIX PROGRAM [ARGUMENT...]
#                                     runs a Windows program there (the prefix brought up
#                                     first if need be) and exits with its exit code; 77 (a
#                                     skipped test) when wine or the program (a path) is missing
#   sh wine.sh down PREFIX            ends that wineserver and every program still in the prefix
# No X: only console programs run here; the overrides keep the desktop integration and the
# Mono and Gecko installers (dialogs that would wait for a person) out of the prefix.
set -eu
action=$1
prefix=$2
shift 2
if ! command -v wine >/dev/null 2>&1; then
    echo "wine is not installed (scripts/install-deps.sh installs it)"
    [ "$action" = run ] && exit 77
    exit 0
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

up() {
    mkdir -p "$prefix"
    # Parallel tests may bring it up at once: one makes it, the others wait for it. What
    # wine starts must not hold the lock (9>&-): its services outlive the script.
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        wine wineboot --init </dev/null >"$prefix.log" 2>&1 9>&-
        wineserver -w 9>&-
    fi
    # Fails when a server runs already: that one serves. A new one gets wine's services
    # (started by the first program) here, on nothing of a test's: they outlive the program
    # that starts them, and a test whose output they held would wait for them to end.
    if wineserver -p30 2>/dev/null 9>&-; then
        wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || :
    fi
    exec 9>&-
}

case $action in
up) up ;;
run)
    # A program named by its path is one of the build's; a bare name (cmd) is wine's own.
    case ${1:?a program to run} in
    */*)
        if [ ! -f "$1" ]; then
            echo "$1 is not built (it needs mingw-w64: scripts/install-deps.sh installs it)"
            exit 77
        fi
        ;;
    esac
    up
    exec wine "$@"
    ;;
down) wineserver -k 2>/dev/null || : ;;
*)
    echo "usage: wine.sh up|down PREFIX, or wine.sh run PREFIX PROGRAM [ARGUMENT...]" >&2
    exit 2
    ;;
esac
