#!/bin/sh
# gate-door.sh [-d DROP_FILE] NODE WIRING [DOOR_ARGUMENT...]: the door's "batch file" for
# one BBS node.
#
# Runs the Tolvek gate for NODE with the caller's line wired as WIRING, then acts on its
# exit status as a DOS batch file tests the errorlevel:
#   157  the caller passed: run the door
#   0    back to the BBS (refused, out of time, idle, sent back, or hung up)
#   1    a start-up error: logged, and back to the BBS
# Every ending is written to the log with its reason.
#
# WIRING is a TOLVEK_COM1 value (stdio, fd:N, tcp:HOST:PORT, tty:DEVICE, with options such
# as ,telnet), or a bare socket number N, as a BBS passes that runs its doors as
# "COMMAND NODE SOCKET": that is fd:N with the options of SOCKET_OPTIONS.
#
# With -d, DROP_FILE (the BBS's DOOR.SYS for this call) is first copied to
# NODES_DIR/nodeN/DOOR.SYS, where a configuration whose line 1 is D:\NODEn reads it.
#
# The door is run with the DOOR_ARGUMENTs; without any, with NODE (and, for a bare socket
# number, NODE SOCKET: the door is started as the BBS started this script).
#
# Settings, with their defaults:
#   GATE_DIR        /srv/bbs/doors/gate       the gate's directory: nodeN.cnf, the text file
#   NODES_DIR       /srv/bbs/nodes            drive D: of the gate, where the drop files are
#   CONSOLE_DIR     /run/tolvek               the nodes' console sockets
#   DOOR            /srv/bbs/doors/game/run   the door itself
#   SOCKET_OPTIONS  telnet                    line options for a bare socket number
#   GATE_LOG        $GATE_DIR/gate.log        where every ending is written
#   SYSLOG_SOCKET   /dev/log                  each ending goes to syslog (the journal) too,
#                                             through logger, when this socket is there;
#                                             empty: the log file only
#   SYSLOG_TAG      tolvek-gate               the tag of those syslog lines
#   TOLVEK          tolvek
# The log file is opened for each line, so it can be rotated by moving it away (logrotate
# without copytruncate).
set -u
usage='usage: gate-door.sh [-d DROP_FILE] NODE WIRING [DOOR_ARGUMENT...]'
drop_file=
if [ "${1:-}" = -d ]; then
    drop_file=${2:?$usage}
    shift 2
fi
node=${1:?$usage}
wiring=${2:?$usage}
shift 2
GATE_DIR=${GATE_DIR:-/srv/bbs/doors/gate}
NODES_DIR=${NODES_DIR:-/srv/bbs/nodes}
CONSOLE_DIR=${CONSOLE_DIR:-/run/tolvek}
DOOR=${DOOR:-/srv/bbs/doors/game/run}
SOCKET_OPTIONS=${SOCKET_OPTIONS-telnet}
GATE_LOG=${GATE_LOG:-$GATE_DIR/gate.log}
SYSLOG_SOCKET=${SYSLOG_SOCKET-/dev/log}
SYSLOG_TAG=${SYSLOG_TAG:-tolvek-gate}
TOLVEK=${TOLVEK:-tolvek}

log() {
    printf '%s node %s: %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$node" "$*" >>"$GATE_LOG"
    if [ -n "$SYSLOG_SOCKET" ] && [ -S "$SYSLOG_SOCKET" ] && command -v logger >/dev/null 2>&1; then
        logger -u "$SYSLOG_SOCKET" -t "$SYSLOG_TAG" -- "node $node: $*" 2>/dev/null || :
    fi
}

# The one refusal a sysop's set-up causes: the text file that line 6 of the configuration
# names is missing, and the caller is sent back before any prompt. Tolvek takes the line's
# first word, at most 15 characters, and finds it without regard to letter case; a name with
# a drive or a directory in it is not looked for here.
missing_text_file() {
    text=$(sed -n '6{s/\r$//;p;q;}' "node$node.cnf" 2>/dev/null)
    text=${text#"${text%%[![:space:]]*}"}
    text=$(printf '%.15s' "${text%%[[:space:]]*}")
    case $text in '' | *[\\/:]*) return 1 ;; esac
    [ -z "$(find . -maxdepth 1 -iname "$text" -print 2>/dev/null)" ]
}

case $wiring in
*[!0-9]*) line=$wiring ;;
*)
    line=fd:$wiring${SOCKET_OPTIONS:+,$SOCKET_OPTIONS}
    [ $# -gt 0 ] || set -- "$node" "$wiring"
    ;;
esac
[ $# -gt 0 ] || set -- "$node"

cd "$GATE_DIR" || exit 1
# A BBS that names the drop file it wrote (a path that may change from call to call) has it
# copied to where the node's configuration reads it.
if [ -n "$drop_file" ]; then
    if ! mkdir -p "$NODES_DIR/node$node" || ! cp "$drop_file" "$NODES_DIR/node$node/DOOR.SYS"; then
        log "the drop file $drop_file could not be copied to $NODES_DIR/node$node"
        exit 1
    fi
fi
# /run is emptied at every boot: the console directory is made again when it is missing,
# and a node that cannot have its console still takes its call, headless.
console=socket:$CONSOLE_DIR/node$node.sock
if ! [ -d "$CONSOLE_DIR" ] && ! mkdir -p -m 0700 "$CONSOLE_DIR" 2>/dev/null; then
    log "no console directory $CONSOLE_DIR; running headless"
    console=none
fi
TOLVEK_COM1=$line \
TOLVEK_CONSOLE=$console \
TOLVEK_DRIVE_D=$NODES_DIR \
    "$TOLVEK" "node$node.cnf" 2>>"$GATE_LOG"
status=$?

case $status in
157)
    if ! [ -f "$DOOR" ] || ! [ -x "$DOOR" ]; then
        log "passed the gate, but the door $DOOR is not an executable file"
        exit 1
    fi
    log "passed the gate; running $DOOR $*"
    exec "$DOOR" "$@"
    ;;
0)
    if missing_text_file; then
        log "back to the BBS: the text file $text named on line 6 of node$node.cnf is not in $GATE_DIR"
    else
        log "back to the BBS: refused, out of time, idle, sent back by the sysop, or hung up"
    fi
    exit 0
    ;;
1) log "tolvek start-up error, exit status 1 (the reason is above)" ;;
126 | 127) log "tolvek could not be run as $TOLVEK, exit status $status" ;;
*)
    if [ "$status" -gt 128 ]; then
        log "tolvek ended by signal $((status - 128))"
    else
        log "tolvek start-up error, exit status $status"
    fi
    ;;
esac
exit 1
