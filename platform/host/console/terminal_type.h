// Whether ncurses knows the terminal type (TERM) of a terminal. Asked before the console
// starts ncurses, whose newterm() leaves its half-made screen behind when it fails.
#ifndef TOLVEK_HOST_TERMINAL_TYPE_H
#define TOLVEK_HOST_TERMINAL_TYPE_H

bool terminalTypeKnown(int fd);

#endif
