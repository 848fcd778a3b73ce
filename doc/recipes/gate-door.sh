#!/bin/sh
# gate-door.sh NODE WIRING: the door's "batch file" for one BBS node.
#
# Runs the Tolvek gate for NODE with the caller's line wired as WIRING (a TOLVEK_COM1
# value: stdio, fd:N, tcp:HOST:PORT, tty:DEVICE, with options such as ,telnet), then acts
# on its exit status as a DOS batch file tests the errorlevel:
#   157  the caller passed: run the door
#   0    back to the BBS (refused, out of time, idle, sent back, or hung up)
#   1    a start-up error: logged, and back to the BBS
#
# Settings, with their defaults:
#   GATE_DIR     /srv/bbs/doors/gate       the gate's directory: nodeN.cnf, the text file
#   NODES_DIR    /srv/bbs/nodes            where the BBS writes nodeN/door.sys (drive D:)
#   CONSOLE_DIR  /run/tolvek               the nodes' console sockets
#   DOOR         /srv/bbs/doors/game/run   the door itself, run with the node number
#   GATE_LOG     $GATE_DIR/gate.log        where start-up errors are written
#   TOLVEK       tolvek
set -u
node=${1:?usage: gate-door.sh NODE WIRING}
wiring=${2:?usage: gate-door.sh NODE WIRING}
GATE_DIR=${GATE_DIR:-/srv/bbs/doors/gate}
NODES_DIR=${NODES_DIR:-/srv/bbs/nodes}
CONSOLE_DIR=${CONSOLE_DIR:-/run/tolvek}
DOOR=${DOOR:-/srv/bbs/doors/game/run}
GATE_LOG=${GATE_LOG:-$GATE_DIR/gate.log}
TOLVEK=${TOLVEK:-tolvek}

log() {
    printf '%s node %s: %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$node" "$*" >>"$GATE_LOG"
}

cd "$GATE_DIR" || exit 1
# /run is emptied at every boot: the console directory is made again when it is missing,
# and a node that cannot have its console still takes its call, headless.
console=socket:$CONSOLE_DIR/node$node.sock
if ! [ -d "$CONSOLE_DIR" ] && ! mkdir -p -m 0700 "$CONSOLE_DIR" 2>/dev/null; then
    log "no console directory $CONSOLE_DIR; running headless"
    console=none
fi
TOLVEK_COM1=$wiring \
TOLVEK_CONSOLE=$console \
TOLVEK_DRIVE_D=$NODES_DIR \
    "$TOLVEK" "node$node.cnf" 2>>"$GATE_LOG"
status=$?

case $status in
157) exec "$DOOR" "$node" ;;
0) exit 0 ;;
*)
    log "tolvek start-up error, exit status $status"
    exit 1
    ;;
esac
