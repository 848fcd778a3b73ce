#!/bin/sh
# take_window.sh TOLVEK.elf: where comGetByte takes its byte, for PREEMPT.COM. Prints four
# hex offsets: the routine's first byte and the byte after it, then the stretch from the
# instruction after the load of the ring's tail up to and including the instruction that
# stores it back (the field of rxRing that comGetByte stores is the tail). Fails when the
# routine does not show exactly one such load before one such store.
set -eu
elf=$1
routine=_Z10comGetBytev
set -- $(nm -S "$elf" | awk -v r="$routine" '$4 == r { print $1, $2 }')
start=$((0x$1)); size=$((0x$2))
ring=$((0x$(nm -S "$elf" | awk '$4 == "rxRing" { print $1 }')))
objdump -d -M i8086 --no-show-raw-insn "--disassemble=$routine" "$elf" |
    awk -v start="$start" -v end="$((start + size))" -v ring="$ring" '
    function value(hex, negative) {
        v = 0
        for (i = 1; i <= length(hex); i++)
            v = v * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
        return negative ? (65536 - v) % 65536 : v
    }
    # The ring field an operand names (a word address inside rxRing), or -1.
    function field(operand) {
        if (!match(operand, /^-?0x[0-9a-f]+$/)) return -1
        a = value(substr(operand, index(operand, "x") + 1), substr(operand, 1, 1) == "-")
        return (a >= ring && a < ring + 20) ? a : -1
    }
    /^ +[0-9a-f]+:/ {
        address = value(substr($1, 1, length($1) - 1), 0)
        if (n > 0) next_of[n] = address
        n++
        at[n] = address
        split($0, parts, "\t")
        split(parts[2], ops, ",")
        move = sub(/^mov +/, "", ops[1])
        loads[n] = (move && field(ops[1]) >= 0 && ops[2] ~ /^%/) ? field(ops[1]) : -1
        stores[n] = (move && ops[1] ~ /^%/ && field(ops[2]) >= 0) ? field(ops[2]) : -1
    }
    END {
        next_of[n] = end
        for (k = 1; k <= n; k++) if (stores[k] >= 0) { count++; store = k; tail = stores[k] }
        if (count != 1) { print "take_window: " count " stores into rxRing" > "/dev/stderr"; exit 1 }
        for (k = 1; k < store; k++) if (loads[k] == tail) { found++; load = k }
        if (found != 1) { print "take_window: " found " loads of the tail" > "/dev/stderr"; exit 1 }
        printf "%x %x %x %x\n", start, end, next_of[load], at[store] + 1
    }'
