// TOLVEK_CONSOLE: which console the operator gets. `tty`, `none`, `dump:FILE` or
// `socket:PATH`; unset or empty means `tty` when standard input and output are a terminal
// that no COM port is wired to, else `none`. A tty console that cannot be had is an error
// either way, never a silent `none`.
//
// Start-up reads the value, opens a headless console and checks a terminal console before
// any `listen:` port waits for its caller, so that a console that cannot work is refused
// before a caller is taken. A terminal console is opened once the lines are: while a port
// waits, the terminal stays as it was, and Ctrl-C there still stops the node.
#ifndef TOLVEK_HOST_CONSOLE_SETTING_H
#define TOLVEK_HOST_CONSOLE_SETTING_H

#include <functional>
#include <memory>
#include <string>

#include "platform/host/console/console_backend.h"
#include "platform/host/console/console_choice.h"

// In both calls below, wiredToComPort tells whether a host descriptor is a caller's line:
// the console never takes keys from a terminal a caller is on.

// For a terminal console, before the lines are opened: a terminal to draw on that is no
// caller's line. False and a one-line reason.
bool checkConsoleTerminal(const ConsoleChoice& choice,
                          const std::function<bool(int fd)>& wiredToComPort, std::string* error);

// defaultConsoleLeavesSomeone (console_choice.h) with this host's terminal.
bool consoleLeavesSomeoneToAnswer(const ConsoleChoice& choice,
                                  const std::function<bool(int fd)>& wiredToComPort,
                                  bool anyComPortWired, std::string* error);

// Opens the console. Null and a one-line reason on failure.
std::unique_ptr<ConsoleBackend> openConsole(const ConsoleChoice& choice,
                                            const std::function<bool(int fd)>& wiredToComPort,
                                            std::string* error);

#endif
