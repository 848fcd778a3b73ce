// The command interpreter (COMSPEC, else the user's shell) run as a child program on a
// pseudo-terminal of 80 x 23 with TERM=ansi. Its output goes through the DOS console
// driver, so through int 10h and whatever is hooked there; its input is the local keyboard.
// What it needs of the machine is handed in, as the int 21h dispatch has it.
#ifndef TOLVEK_HOST_COMMAND_INTERPRETER_H
#define TOLVEK_HOST_COMMAND_INTERPRETER_H

#include <functional>
#include <string>

#include "platform/host/bios/keyboard_bios.h"
#include "platform/host/machine/host_source.h"
#include "platform/shared/ansi_console.h"

enum { CHILD_ROWS = 23, CHILD_COLUMNS = 80 };

// The interpreter's path: COMSPEC when set, else SHELL, else /bin/sh.
std::string commandInterpreterPath();

// The machine the child runs beside. The child is one of its host sources while it runs.
struct ChildHost {
    AnsiConsole& console;    // the child's output
    KeyboardBios& keyboard;  // the local keys, for the child
    std::function<void()> safePoint;
    std::function<void(bool moved)> noteProgress;  // false: a poll that found nothing
    std::function<void(HostSource*)> addSource;
    std::function<void(HostSource*)> removeSource;
};

// Runs the interpreter with commandLine ("COMMAND", blank or null: the interpreter alone)
// until it ends, and returns its exit status (128 + the signal that ended it; -1: it could
// not be started).
int runCommandInterpreter(const char* commandLine, const ChildHost& host);

#endif
