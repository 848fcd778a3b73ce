#!/bin/sh
# make-node-configs.sh: writes one Tolvek configuration per BBS node from a template.
#
#   make-node-configs.sh [-f] [-o OUTDIR] TEMPLATE NODES
#
# TEMPLATE is an ordinary ten-line configuration in which "{node}" stands for the node
# number wherever it appears (line 1, the drop-file directory, at least; a per-node access
# list on line 10 if wanted). NODES is how many nodes there are. The files written are
# OUTDIR/node1.cnf ... OUTDIR/nodeNODES.cnf; existing ones are kept unless -f is given.
# Each node then runs `tolvek OUTDIR/nodeN.cnf`.
set -eu

# dash's echo reads backslashes as escapes, and DOS paths are full of them.
say() { printf '%s\n' "$*" >&2; }

usage() {
    say "usage: make-node-configs.sh [-f] [-o OUTDIR] TEMPLATE NODES"
    exit 2
}

force=no
outdir=.
while getopts fo: option; do
    case $option in
    f) force=yes ;;
    o) outdir=$OPTARG ;;
    *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || usage
template=$1
nodes=$2

case $nodes in
'' | *[!0-9]*) say "make-node-configs.sh: NODES must be a number from 1 to 999"; exit 2 ;;
esac
if [ "$nodes" -lt 1 ] || [ "$nodes" -gt 999 ]; then
    say "make-node-configs.sh: NODES must be a number from 1 to 999"
    exit 2
fi
[ -r "$template" ] || { say "make-node-configs.sh: cannot read $template"; exit 1; }
if ! head -n 1 "$template" | grep -q '{node}'; then
    say "make-node-configs.sh: line 1 of $template (the drop-file directory) has no {node};" \
        "every node would read the same drop file"
    exit 1
fi
mkdir -p "$outdir"

# Line 1 is read as one word of at most 49 characters: a longer or blank-split directory
# would silently point the node somewhere else, so it is refused here.
check_drop_dir() {
    dir=$(printf '%s\n' "$1" | tr -d '\r' | sed 's/^[ 	]*//; s/[ 	]*$//')
    case $dir in
    *' '* | *'	'*) say "make-node-configs.sh: node $2: drop-file directory \"$dir\" has a blank in it"; exit 1 ;;
    esac
    if [ ${#dir} -gt 49 ]; then
        say "make-node-configs.sh: node $2: drop-file directory \"$dir\" is longer than 49 characters;" \
            "map a drive (TOLVEK_DRIVE_x) to shorten it"
        exit 1
    fi
}

n=1
while [ "$n" -le "$nodes" ]; do
    target=$outdir/node$n.cnf
    if [ -e "$target" ] && [ $force = no ]; then
        say "make-node-configs.sh: $target exists; kept (use -f to rewrite)"
    else
        check_drop_dir "$(head -n 1 "$template" | sed "s/{node}/$n/g")" "$n"
        sed "s/{node}/$n/g" "$template" > "$target.new"
        mv "$target.new" "$target"
        printf '%s\n' "$target"
    fi
    n=$((n + 1))
done
