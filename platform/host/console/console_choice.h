// The value of TOLVEK_CONSOLE, read the same way by every host: `tty`, `none`, `dump:FILE`
// or `socket:PATH`; unset or empty is the default, which each host's start-up settles
// (console_setting.h for a POSIX host).
#ifndef TOLVEK_HOST_CONSOLE_CHOICE_H
#define TOLVEK_HOST_CONSOLE_CHOICE_H

#include <string>

struct ConsoleChoice {
    enum Kind { Default, Tty, None, Dump, Socket } kind = Default;
    std::string path;  // dump: FILE, socket: PATH
};

// False and a one-line reason for a value that names no console.
bool parseConsoleSetting(const char* setting, ConsoleChoice* out, std::string* error);

// Whether the console draws on a terminal, and so is opened after the lines.
bool consoleUsesTerminal(const ConsoleChoice& choice);

// Unset TOLVEK_CONSOLE without a terminal (`terminalThere`: the default would draw on one)
// means none: with no COM port wired either, nobody could see or answer the node, and a
// local session would wait out the caller's inactivity limit unseen. False and the reason
// then, so that start-up refuses at once; an explicit console is the operator's own choice
// and passes.
bool defaultConsoleLeavesSomeone(const ConsoleChoice& choice, bool terminalThere,
                                 bool anyComPortWired, std::string* error);

#endif
