// The command interpreter, run as a child program beside the machine until it ends; each
// host runs it its own way, and the machine keeps servicing its host sources (the caller's
// line above all) while it runs.
//
// On a POSIX host (pty_command_interpreter.cpp) it is COMSPEC, else the user's shell, on a
// pseudo-terminal of 80 x 23 with TERM=ansi: its output goes through the DOS console driver,
// so through int 10h and whatever is hooked there, and its input is the local keyboard. On
// Windows (platform/win/dos/) it is %COMSPEC% on the operator's own console, which the
// console backend lends it for the time it runs.
// What it needs of the machine is handed in, as the int 21h dispatch has it.
#ifndef TOLVEK_HOST_COMMAND_INTERPRETER_H
#define TOLVEK_HOST_COMMAND_INTERPRETER_H

#include <functional>
#include <string>

#include "platform/host/bios/keyboard_bios.h"
#include "platform/host/machine/host_source.h"
#include "platform/shared/ansi_console.h"

enum { CHILD_ROWS = 23, CHILD_COLUMNS = 80 };

// The interpreter's path: COMSPEC when set, else SHELL and /bin/sh (POSIX) or cmd.exe
// (Windows).
std::string commandInterpreterPath();

// The machine the child runs beside. The child is one of its host sources while it runs.
struct ChildHost {
    AnsiConsole& console;    // the child's output
    KeyboardBios& keyboard;  // the local keys, for the child
    std::function<void()> safePoint;
    std::function<void(bool moved)> noteProgress;  // false: a poll that found nothing
    std::function<void(HostSource*)> addSource;
    std::function<void(HostSource*)> removeSource;
    // A child that uses the operator's console itself (Windows) is lent it for its run:
    // the console backend gives the console back as the host had it and leaves it alone
    // until it is resumed, when it takes it again and draws the whole screen afresh.
    std::function<void()> suspendConsole;
    std::function<void()> resumeConsole;
};

// Runs the interpreter with commandLine ("COMMAND" or null: the interpreter alone) until it
// ends, and returns its exit status (on POSIX 128 + the signal that ended it; -1: it could
// not be started).
int runCommandInterpreter(const char* commandLine, const ChildHost& host);

// Whether a command line asks for the interpreter alone rather than for one command.
bool isInteractiveCommand(const char* commandLine);

// Keeps the child among the machine's sources for as long as it runs, however the call ends
// (the program may be ended by a signal at a safe point while the child runs).
struct ChildSourceScope {
    const ChildHost& host;
    HostSource* source;
    ChildSourceScope(const ChildHost& h, HostSource* s) : host(h), source(s) { host.addSource(s); }
    ~ChildSourceScope() { host.removeSource(source); }
};

#endif
