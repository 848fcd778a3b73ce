#!/bin/sh
# sample-door.sh: a stand-in for the door behind the gate, for trying a recipe by hand.
# gate-door.sh runs it when the caller passes the gate, with the door's arguments (the node
# number, unless the BBS's door command gives others). In the stdio recipe its standard
# output is the caller's line.
printf '\r\n[sample door] This is where the door would start: node %s, arguments: %s\r\n' \
    "${1:-?}" "$*"
