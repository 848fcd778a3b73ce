// The operator's console window of the Windows build, as start-up sees it.
#ifndef TOLVEK_WIN_CONSOLE_WINDOW_H
#define TOLVEK_WIN_CONSOLE_WINDOW_H

#include <memory>
#include <string>

#include "platform/host/console/console_backend.h"

// Whether standard input and output are a console (not a pipe, a file or a socket).
bool standardHandlesAreConsole();

// The console window as the operator's screen and keyboard. Null and a one-line reason.
std::unique_ptr<ConsoleBackend> openConsoleWindow(std::string* error);

#endif
