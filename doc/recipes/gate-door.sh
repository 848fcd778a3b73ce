#!/bin/sh
# gate-door.sh [-d DROP_FILE] NODE WIRING [DOOR_ARGUMENT...]: the door's "batch file" for
# one BBS node.
# gate-door.sh -d DOOR32.SYS NODE door32 [DOOR_ARGUMENT...]: the same, for a BBS that writes
# only a DOOR32.SYS.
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
# A DROP_FILE named DOOR32.SYS (in any letter case) is a DOOR32.SYS: a DOOR.SYS built from its
# fields is put there instead. WIRING door32 takes the caller's line from its lines 1 and 2:
# comm type 2 is the socket handle of line 2, wired as a bare socket number is; 0 is a local
# session. Any other WIRING names the caller's line itself.
#
# A hang-up that comes as SIGHUP or SIGTERM (the BBS closing the caller's terminal, or
# ending the door) is passed on to tolvek, and the ending is still logged. The script's own
# complaints go to the log too, never to the caller.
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
#   PATH            /usr/local/bin:/usr/bin:/bin, when the BBS gives none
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
PATH=${PATH:-/usr/local/bin:/usr/bin:/bin}
export PATH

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

# The DOS-style DOOR.SYS that a DOOR32.SYS stands for (on standard input, CR LF or LF; $1 is 1
# when the caller's line is wired whatever the comm type of line 1 says): its
# fields where it has them (the line, the rate, the node, the caller's names, security level,
# minutes left and ANSI); elsewhere what a BBS writes when it has nothing to say, and a word or
# number wherever a DOS door reads one, so that no later field moves up a line.
door32_to_door_sys() {
    awk -v node="$node" -v wired="$1" -v today="$(date +%m/%d/%y)" -v now="$(date +%H:%M)" '
    { sub(/\r$/, ""); f[NR] = $0 }
    END {
        local = !wired && f[1] + 0 == 0
        rate = f[3] + 0 > 0 ? f[3] + 0 : 38400
        minutes = f[9] + 0
        ansi = f[10] + 0 >= 1
        n = f[11] + 0 > 0 ? f[11] + 0 : node
        out[1] = local ? "COM0:" : "COM1:"; out[2] = rate; out[3] = 8; out[4] = n; out[5] = rate
        out[6] = "Y"; out[7] = "N"; out[8] = "Y"; out[9] = "Y"; out[10] = f[6]
        out[11] = ""; out[12] = ""; out[13] = ""; out[14] = ""; out[15] = f[8] + 0
        out[16] = 0; out[17] = today; out[18] = minutes * 60; out[19] = minutes
        out[20] = ansi ? "GR" : "NG"; out[21] = 24; out[22] = "N"; out[23] = ""; out[24] = 1
        out[25] = "12/31/99"; out[26] = f[5] + 0; out[27] = "Z"
        out[28] = 0; out[29] = 0; out[30] = 0; out[31] = 0; out[32] = ""
        out[33] = "."; out[34] = "."; out[35] = "Sysop"; out[36] = f[7]; out[37] = "00:00"
        out[38] = "Y"; out[39] = ansi ? "Y" : "N"; out[40] = "Y"; out[41] = 7; out[42] = 0
        out[43] = today; out[44] = now; out[45] = now; out[46] = 0; out[47] = 0
        out[48] = 0; out[49] = 0; out[50] = ""; out[51] = 0; out[52] = 0
        for (i = 1; i <= 52; i++) printf "%s\r\n", out[i]
    }'
}

# The caller's line from DOOR32.SYS lines 1 and 2; nothing, after a log line, when it names
# none that this machine can wire.
door32_line() {
    comm=$(sed -n '1{s/\r$//;p;q;}' "$drop_file" 2>/dev/null)
    handle=$(sed -n '2{s/\r$//;p;q;}' "$drop_file" 2>/dev/null)
    case $comm:$handle in
    0:*) echo stdio ;;
    2:[0-9] | 2:[0-9][0-9] | 2:[0-9][0-9][0-9]) echo "fd:$handle${SOCKET_OPTIONS:+,$SOCKET_OPTIONS}" ;;
    2:*) log "DOOR32.SYS $drop_file names no socket on line 2 ($handle)" ;;
    *) log "DOOR32.SYS $drop_file: comm type $comm on line 1 is not a telnet socket (2) or local (0)" ;;
    esac
}

case $wiring in
door32)
    case ${drop_file##*/} in
    [Dd][Oo][Oo][Rr]32.[Ss][Yy][Ss]) ;;
    *)
        log "the wiring door32 needs a DOOR32.SYS named with -d"
        exit 1
        ;;
    esac
    line=$(door32_line)
    [ -n "$line" ] || exit 1
    ;;
*[!0-9]*) line=$wiring ;;
*)
    line=fd:$wiring${SOCKET_OPTIONS:+,$SOCKET_OPTIONS}
    [ $# -gt 0 ] || set -- "$node" "$wiring"
    ;;
esac
[ $# -gt 0 ] || set -- "$node"

# What the commands below have to say goes to the log, never to the caller.
cd "$GATE_DIR" 2>>"$GATE_LOG" || exit 1
# A BBS that names the drop file it wrote (a path that may change from call to call) has it
# copied to where the node's configuration reads it.
if [ -n "$drop_file" ]; then
    case ${drop_file##*/} in
    [Dd][Oo][Oo][Rr]32.[Ss][Yy][Ss]) door32=1 ;;
    *) door32= ;;
    esac
    if [ -n "$door32" ]; then
        wired=1
        [ "$wiring" != door32 ] || [ "$line" != stdio ] || wired=0
        mkdir -p "$NODES_DIR/node$node" &&
            door32_to_door_sys $wired <"$drop_file" >"$NODES_DIR/node$node/DOOR.SYS"
    else
        mkdir -p "$NODES_DIR/node$node" && cp "$drop_file" "$NODES_DIR/node$node/DOOR.SYS"
    fi 2>>"$GATE_LOG" || {
        log "the drop file $drop_file could not be copied to $NODES_DIR/node$node"
        exit 1
    }
fi
# /run is emptied at every boot: the console directory is made again when it is missing,
# and a node that cannot have its console still takes its call, headless.
console=socket:$CONSOLE_DIR/node$node.sock
if ! [ -d "$CONSOLE_DIR" ] && ! mkdir -p -m 0700 "$CONSOLE_DIR" 2>/dev/null; then
    log "no console directory $CONSOLE_DIR; running headless"
    console=none
fi
# tolvek runs while the script waits for it, so that a hang-up signal to the script reaches
# tolvek (which ends the call as a lost carrier) and the script lives to log the ending.
# A shell runs such a command on /dev/null, so standard input is handed over on a free
# descriptor (one the BBS gave, a caller's socket perhaps, must not be touched).
spare=
if [ -d "/proc/$$/fd" ]; then
    for n in 3 4 5 6 7 8 9; do
        [ -e "/proc/$$/fd/$n" ] || { spare=$n; break; }
    done
fi
hung_up=
gate=
trap 'hung_up=1; kill -HUP "$gate" 2>/dev/null' HUP
trap 'hung_up=1; kill -TERM "$gate" 2>/dev/null' TERM
export TOLVEK_COM1="$line" TOLVEK_CONSOLE="$console" TOLVEK_DRIVE_D="$NODES_DIR"
if [ -n "$spare" ]; then
    eval "exec $spare<&0"
    eval '"$TOLVEK" "node$node.cnf" <&'"$spare $spare"'<&- 2>>"$GATE_LOG" &'
    eval "exec $spare<&-"
    gate=$!
    status=0
    wait "$gate" || status=$?
    while [ -n "$hung_up" ] && kill -0 "$gate" 2>/dev/null; do
        status=0
        wait "$gate" || status=$?
    done
else
    "$TOLVEK" "node$node.cnf" 2>>"$GATE_LOG"
    status=$?
fi
trap - HUP TERM
unset TOLVEK_COM1 TOLVEK_CONSOLE TOLVEK_DRIVE_D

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
    if [ -n "$hung_up" ]; then
        log "back to the BBS: the BBS hung up the line (SIGHUP or SIGTERM), the caller is gone"
    elif missing_text_file; then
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
