// Opening each kind of caller's line on Windows. On failure each returns null and says why
// in *error.
#ifndef TOLVEK_WIN_LINES_H
#define TOLVEK_WIN_LINES_H

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/host/line/line_backend.h"

// fd:N, a SOCKET handle the BBS let the door inherit.
std::unique_ptr<LineBackend> openInheritedSocketLine(uintptr_t handle, std::string* error);
// tcp:HOST:PORT and listen:HOST:PORT (one caller, then the listener closes).
std::unique_ptr<LineBackend> openWinTcpConnectLine(const std::string& host, uint16_t port,
                                                   std::string* error);
std::unique_ptr<LineBackend> openWinListenLine(const std::string& host, uint16_t port,
                                               std::string* error);
// stdio: the standard input and output handles the BBS gave (pipes, a console, a file).
std::unique_ptr<LineBackend> openWinStdioLine(std::string* error);
// tty:COMn, a serial port through the Win32 comm API; clocal holds DCD on.
std::unique_ptr<LineBackend> openWinComLine(const std::string& device, bool clocal,
                                            std::string* error);

#endif
