// TOLVEK_CONSOLE: which console the operator gets. `tty`, `none`, `dump:FILE` or
// `socket:PATH`; unset or empty means `tty` when standard input and output are a terminal
// that no COM port is wired to, else `none`.
#ifndef TOLVEK_HOST_CONSOLE_SETTING_H
#define TOLVEK_HOST_CONSOLE_SETTING_H

#include <functional>
#include <memory>
#include <string>

#include "platform/host/console/console_backend.h"

// wiredToComPort tells whether a host descriptor is a caller's line: the console never
// takes keys from a terminal a caller is on. Null and a one-line reason on failure.
std::unique_ptr<ConsoleBackend> openConsole(const char* setting,
                                            const std::function<bool(int fd)>& wiredToComPort,
                                            std::string* error);

#endif
