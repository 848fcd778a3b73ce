#!/usr/bin/python3
"""Turns a terminal's screen, as `tmux capture-pane -p -e -N` prints it (UTF-8 text with SGR
colour sequences, rows of exactly 80 cells), into an ANSI screen of a PC: code page 437
bytes with the SGR codes an ANSI.SYS screen knows, rows following one another without line
ends, as on an 80-column screen. Reads standard input, writes standard output."""
import re
import sys

# The PC's character generator draws the control codes as these symbols.
GRAPHIC_CONTROLS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
TO_CP437 = {bytes([b]).decode("cp437"): b for b in range(0x80, 0x100)}
TO_CP437.update({c: b for b, c in enumerate(GRAPHIC_CONTROLS) if b})
TO_CP437["⌂"] = 0x7F


def sgr(match):
    """tmux writes bright colours as 90-97 and the defaults as 39 and 49, which ANSI.SYS
    has not: they become bold 30-37, light grey and black. Blinking (the clock's colon) is
    left out."""
    out = []
    for code in match.group(1).split(";"):
        n = int(code or 0)
        if 90 <= n <= 97:
            out += ["1", str(n - 60)]
        elif n == 39:
            out += ["0", "37"]
        elif n == 49:
            out.append("40")
        elif n != 5:
            out.append(str(n))
    return "\x1b[" + ";".join(out) + "m" if out else ""


def cp437(text):
    out = bytearray()
    for c in text:
        if c == "\x1b" or " " <= c <= "~":
            out += c.encode("ascii")
        else:
            out.append(TO_CP437.get(c, ord("?")))
    return bytes(out)


screen = sys.stdin.read()
screen = re.sub(r"\x1b\[([0-9;]*)m", sgr, screen).replace("\n", "")
sys.stdout.buffer.write(cp437(screen))
