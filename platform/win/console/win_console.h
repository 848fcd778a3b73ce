// TOLVEK_CONSOLE=tty on Windows: the local screen on the console the program runs in, drawn
// with the Win32 console API on a screen buffer of its own (80x25, code page 437 as
// Unicode, the CGA colours as the console's), and the console's keys as BIOS keystrokes:
// Ctrl-C is a key of the PC, not a signal. The operator's own buffer, modes and code pages
// come back at the end, with the last picture left on it below what it showed.
#ifndef TOLVEK_WIN_CONSOLE_H
#define TOLVEK_WIN_CONSOLE_H

#include <memory>
#include <string>

#include "platform/host/console/console_backend.h"

// Takes over the process's console, whatever standard input and output were redirected to
// (start-up refuses the console when a caller's line is on them). Null and a one-line
// reason, whole with the setting it concerns, when there is no console or it cannot be had.
std::unique_ptr<ConsoleBackend> openWindowsConsole(std::string* error);

// Whether standard input and output are both the console (not a pipe, a file or a socket).
bool standardHandlesAreConsole();

#endif
