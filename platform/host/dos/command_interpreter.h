// The command interpreter (COMSPEC, else the user's shell) run as a child program on a
// pseudo-terminal of 80 x 23 with TERM=ansi. Its output goes through the DOS console
// driver, so through int 10h and whatever is hooked there; its input is the local keyboard.
#ifndef TOLVEK_HOST_COMMAND_INTERPRETER_H
#define TOLVEK_HOST_COMMAND_INTERPRETER_H

#include <string>

enum { CHILD_ROWS = 23, CHILD_COLUMNS = 80 };

// The interpreter's path: COMSPEC when set, else SHELL, else /bin/sh.
std::string commandInterpreterPath();

#endif
