// Where the process's controlling terminal lives in /dev. /dev/tty reaches it too, but a
// descriptor opened through /dev/tty cannot be told apart from another terminal, and the
// console must be able to tell that a caller's line is not the same terminal.
#ifndef TOLVEK_HOST_CONTROLLING_TERMINAL_H
#define TOLVEK_HOST_CONTROLLING_TERMINAL_H

#include <string>

// The device path (such as /dev/pts/3), "/dev/tty" when it cannot be named, or "" when the
// process has no controlling terminal.
std::string controllingTerminalPath();

// That terminal opened for reading and writing (never made the controlling terminal anew),
// or -1 with the reason in *error.
int openControllingTerminal(std::string* error);

#endif
