// Whether ncurses knows the terminal type (TERM) of a terminal. Asked before the console
// starts ncurses, whose newterm() leaves its half-made screen behind when it fails, and
// before a listen: port waits, so that a node that could never show its console says so
// at once. It reads the terminal's description only and leaves the terminal's modes alone.
#ifndef TOLVEK_HOST_TERMINAL_TYPE_H
#define TOLVEK_HOST_TERMINAL_TYPE_H

#include <string>

bool terminalTypeKnown(int fd);

// What an operator is told when it is not: the type named, or TERM found unset.
std::string unknownTerminalType();

#endif
