#include "platform/host/console/console_setting.h"

#include <string.h>
#include <unistd.h>

#include "platform/host/console/headless_console.h"
#include "platform/host/console/socket_console.h"
#include "platform/host/console/tty_console.h"

namespace {

bool startsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

std::unique_ptr<ConsoleBackend> openTty(const std::function<bool(int)>& wiredToComPort,
                                        std::string* error) {
    if (wiredToComPort(STDIN_FILENO) && isatty(STDIN_FILENO)) {
        *error = "TOLVEK_CONSOLE=tty: the terminal is a caller's line (a COM port is wired to it)";
        return nullptr;
    }
    std::unique_ptr<TtyConsole> tty = TtyConsole::open(error);
    if (!tty) return nullptr;
    if (wiredToComPort(tty->fd())) {
        *error = "TOLVEK_CONSOLE=tty: the terminal is a caller's line (a COM port is wired to it)";
        tty.reset();
        return nullptr;
    }
    return tty;
}

bool defaultIsTty(const std::function<bool(int)>& wiredToComPort) {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !wiredToComPort(STDIN_FILENO) &&
           !wiredToComPort(STDOUT_FILENO);
}

}  // namespace

std::unique_ptr<ConsoleBackend> openConsole(const char* setting,
                                            const std::function<bool(int)>& wiredToComPort,
                                            std::string* error) {
    if (!setting || !*setting) {
        if (!defaultIsTty(wiredToComPort)) return std::make_unique<NoConsole>();
        std::string ignored;
        std::unique_ptr<ConsoleBackend> tty = openTty(wiredToComPort, &ignored);
        if (tty) return tty;
        return std::make_unique<NoConsole>();
    }
    if (strcmp(setting, "tty") == 0) return openTty(wiredToComPort, error);
    if (strcmp(setting, "none") == 0) return std::make_unique<NoConsole>();
    if (startsWith(setting, "dump:") && setting[5]) return std::make_unique<DumpConsole>(setting + 5);
    if (startsWith(setting, "socket:") && setting[7]) return SocketConsole::open(setting + 7, error);
    *error = std::string("TOLVEK_CONSOLE=") + setting + ": not tty, none, dump:FILE or socket:PATH";
    return nullptr;
}
