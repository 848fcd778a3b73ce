#include "platform/win/console/operator_console.h"

namespace {

const OperatorConsole* gTaken = nullptr;

// The console's own names for its input and its active screen buffer: they reach the
// console whatever standard input and output were redirected to.
HANDLE openConsoleDevice(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

bool isConsoleHandle(HANDLE handle) {
    DWORD mode;
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

bool findOperatorConsole(OperatorConsole* console, std::string* error) {
    console->input = openConsoleDevice(L"CONIN$");
    console->output = openConsoleDevice(L"CONOUT$");
    if (!isConsoleHandle(console->input) || !isConsoleHandle(console->output)) {
        *error = "no console to draw on (the program runs without one)";
        return false;
    }
    GetConsoleMode(console->input, &console->inputMode);
    console->inputCodePage = GetConsoleCP();
    console->outputCodePage = GetConsoleOutputCP();
    return true;
}

void giveBackOperatorConsole(const OperatorConsole& console) {
    SetConsoleMode(console.input, console.inputMode);
    if (GetConsoleCP() != console.inputCodePage) SetConsoleCP(console.inputCodePage);
    if (GetConsoleOutputCP() != console.outputCodePage) SetConsoleOutputCP(console.outputCodePage);
    SetConsoleActiveScreenBuffer(console.output);
}

void rememberForExit(const OperatorConsole* console) { gTaken = console; }

void giveBackAtExit() {
    if (!gTaken) return;
    giveBackOperatorConsole(*gTaken);
    gTaken = nullptr;
}
