// The console as the operator had it when the program took it over: its input and the
// screen buffer that was showing, the input mode and the code pages. Everything is given
// back at the end, by shutdown or, for an exit that bypassed it, at exit.
#ifndef TOLVEK_WIN_OPERATOR_CONSOLE_H
#define TOLVEK_WIN_OPERATOR_CONSOLE_H

#include <windows.h>

#include <string>

struct OperatorConsole {
    HANDLE input = INVALID_HANDLE_VALUE;   // the console's input
    HANDLE output = INVALID_HANDLE_VALUE;  // the screen buffer that was active
    DWORD inputMode = 0;
    UINT inputCodePage = 0, outputCodePage = 0;
};

// Whether a handle is one of the console's (its input or a screen buffer).
bool isConsoleHandle(HANDLE handle);

// The console the process is attached to, whatever its standard handles are, and how it
// was set. False and a one-line reason when the process has none.
bool findOperatorConsole(OperatorConsole* console, std::string* error);

// The input mode and code pages as found, and the operator's buffer shown again.
void giveBackOperatorConsole(const OperatorConsole& console);

// Once the console is taken: what an exit that never reaches the console's shutdown gives
// back (registered with atexit; the console's shutdown clears it).
void rememberForExit(const OperatorConsole* console);
void giveBackAtExit();

#endif
