#include "platform/host/console/console_setting.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/console/controlling_terminal.h"
#include "platform/host/console/headless_console.h"
#include "platform/host/console/socket_console.h"
#include "platform/host/console/terminal_type.h"
#include "platform/host/console/tty_console.h"

namespace {

const char kRunHeadless[] = " (TOLVEK_CONSOLE=none runs without a console)";
const char kCallersTerminal[] =
    "TOLVEK_CONSOLE=tty: the terminal is a caller's line (a COM port is wired to it)";

bool stdinIsCallersTerminal(const std::function<bool(int)>& wiredToComPort) {
    return wiredToComPort(STDIN_FILENO) && isatty(STDIN_FILENO);
}

std::unique_ptr<ConsoleBackend> openTty(const std::function<bool(int)>& wiredToComPort,
                                        std::string* error) {
    if (stdinIsCallersTerminal(wiredToComPort)) {
        *error = kCallersTerminal;
        return nullptr;
    }
    std::unique_ptr<TtyConsole> tty = TtyConsole::open(error);
    if (!tty) {
        *error = "TOLVEK_CONSOLE=tty: " + *error + kRunHeadless;
        return nullptr;
    }
    if (wiredToComPort(tty->fd())) {
        *error = kCallersTerminal;
        tty.reset();
        return nullptr;
    }
    return tty;
}

bool defaultIsTty(const std::function<bool(int)>& wiredToComPort) {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && !wiredToComPort(STDIN_FILENO) &&
           !wiredToComPort(STDOUT_FILENO);
}

// The terminal the tty console would draw on, looked at without taking it over.
bool terminalIsUsable(const std::function<bool(int)>& wiredToComPort, std::string* error) {
    if (stdinIsCallersTerminal(wiredToComPort)) {
        *error = kCallersTerminal;
        return false;
    }
    TerminalDescriptors terminal;
    if (!openOperatorTerminal(&terminal, error)) {
        *error = "TOLVEK_CONSOLE=tty: " + *error;
        return false;
    }
    bool callers = wiredToComPort(terminal.in);
    std::string why;
    bool drawable = callers || terminalCanBeDrawnOn(terminal.out, &why);
    close(terminal.in);
    close(terminal.out);
    if (callers) *error = kCallersTerminal;
    else if (!drawable) *error = "TOLVEK_CONSOLE=tty: " + why + kRunHeadless;
    return !callers && drawable;
}

// A dump is written only at the end: a directory that is not there is found now, not
// after the call. The file itself may come and go (or be a device such as /dev/null).
bool dumpHasADirectory(const std::string& path, std::string* error) {
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st;
    const char* fault = nullptr;
    if (stat(dir.c_str(), &st) != 0) fault = strerror(errno);
    else if (!S_ISDIR(st.st_mode)) fault = "not a directory";
    if (fault) *error = "TOLVEK_CONSOLE=dump:" + path + ": " + dir + ": " + fault;
    return fault == nullptr;
}

}  // namespace

bool checkConsoleTerminal(const ConsoleChoice& choice,
                          const std::function<bool(int)>& wiredToComPort, std::string* error) {
    // Unset means none without a terminal; with one, a terminal that cannot be had is refused
    // as for tty.
    if (choice.kind == ConsoleChoice::Default && !defaultIsTty(wiredToComPort)) return true;
    if (!consoleUsesTerminal(choice)) return true;
    return terminalIsUsable(wiredToComPort, error);
}

bool consoleLeavesSomeoneToAnswer(const ConsoleChoice& choice,
                                  const std::function<bool(int)>& wiredToComPort,
                                  bool anyComPortWired, std::string* error) {
    return defaultConsoleLeavesSomeone(choice, defaultIsTty(wiredToComPort), anyComPortWired,
                                       error);
}

std::unique_ptr<ConsoleBackend> openConsole(const ConsoleChoice& choice,
                                            const std::function<bool(int)>& wiredToComPort,
                                            std::string* error) {
    switch (choice.kind) {
    // A terminal that was there and cannot be drawn on is an error, never a silent headless
    // node: the operator would see nothing happen and his keys echo as plain text.
    case ConsoleChoice::Default:
        if (!defaultIsTty(wiredToComPort)) return std::make_unique<NoConsole>();
        return openTty(wiredToComPort, error);
    case ConsoleChoice::Tty: return openTty(wiredToComPort, error);
    case ConsoleChoice::None: return std::make_unique<NoConsole>();
    case ConsoleChoice::Dump:
        if (!dumpHasADirectory(choice.path, error)) return nullptr;
        return std::make_unique<DumpConsole>(choice.path);
    case ConsoleChoice::Socket: {
        std::unique_ptr<ConsoleBackend> console = SocketConsole::open(choice.path, error);
        if (!console) *error = "TOLVEK_CONSOLE=socket:" + *error;
        return console;
    }
    }
    return nullptr;
}
