#!/bin/sh
# The wine prefix the Windows build's tests run in, one for the whole run:
#   sh wine-prefix.sh up PREFIX     makes it the first time (wineboot, a few seconds) and
#                                   starts a wineserver that stays while tests come (until
#                                   30 s after the last program), so that each start is fast
#   sh wine-prefix.sh down PREFIX   ends that wineserver and every program still in the prefix
# Without wine there is nothing to do: the tests say themselves that they are skipped.
# No X: wine runs console programs only here; the overrides keep the desktop integration
# and the Mono and Gecko installers (dialogs that would wait for a person) out of wineboot.
set -eu
action=$1
prefix=$2
command -v wine >/dev/null 2>&1 || { echo "wine is not installed: nothing to do"; exit 0; }
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY
case $action in
up)
    mkdir -p "$prefix"
    # Parallel tests may bring it up at once: one makes it, the others wait for it. What
    # wine starts must not hold the lock (9>&-): its services outlive the script.
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
        wine wineboot --init </dev/null >"$prefix.log" 2>&1 9>&-
        wineserver -w 9>&-
    fi
    # Fails when a server runs already: that one serves.
    wineserver -p30 2>/dev/null 9>&- || :
    ;;
down)
    wineserver -k 2>/dev/null || :
    ;;
*)
    echo "usage: wine-prefix.sh up|down PREFIX" >&2
    exit 2
    ;;
esac
