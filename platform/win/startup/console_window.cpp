#include "platform/win/startup/console_window.h"

#include <windows.h>

namespace {

bool isConsole(DWORD which) {
    DWORD mode;
    HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

}  // namespace

bool standardHandlesAreConsole() {
    return isConsole(STD_INPUT_HANDLE) && isConsole(STD_OUTPUT_HANDLE);
}

std::unique_ptr<ConsoleBackend> openConsoleWindow(std::string* error) {
    *error = "TOLVEK_CONSOLE=tty: this build has no console window yet (TOLVEK_CONSOLE=none or "
             "dump:FILE runs without one)";
    return nullptr;
}
