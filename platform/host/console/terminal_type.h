// Whether ncurses can draw the console on a terminal: its type (TERM) known, and able to
// move the cursor (a "dumb" terminal or a printing one cannot hold an 80x25 screen, and
// curses would draw it as one garbled line). Asked before the console starts ncurses,
// whose newterm() leaves its half-made screen behind when it fails, and before a listen:
// port waits, so that a node that could never show its console says so at once. It reads
// the terminal's description only and leaves the terminal's modes alone.
#ifndef TOLVEK_HOST_TERMINAL_TYPE_H
#define TOLVEK_HOST_TERMINAL_TYPE_H

#include <string>

// True, or false and what the operator is told: the type unknown (or TERM unset), or one
// without cursor addressing.
bool terminalCanBeDrawnOn(int fd, std::string* why);

#endif
