// The production start-up of the Windows build: Winsock, the console's control events as
// the exit signals, the drives, the COM ports and the console from the environment, then the
// program, as the POSIX start-up does it.
#include "platform/host/startup/host_startup.h"

#include <winsock2.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/host/console/console_choice.h"
#include "platform/host/console/headless_console.h"
#include "platform/host/dos/dos_services.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/machine/exit_signals.h"
#include "platform/host/machine/machine.h"
#include "platform/host/startup/command_options.h"
#include "platform/host/startup/run_program.h"
#include "platform/win/console/win_console.h"
#include "platform/win/machine/win_clock.h"

namespace {

enum { STARTUP_FAILED = 1 };

// Before the machine: without Winsock no line but a COM port could work, and the reason is
// the system's, not a setting's.
void startWinsock() {
    WSADATA data;
    int error = WSAStartup(MAKEWORD(2, 2), &data);
    if (error == 0) return;
    fprintf(stderr, "tolvek: Winsock 2.2 is not available (WSAStartup: error %d)\n", error);
    exit(STARTUP_FAILED);
}

bool stdioWired(const ComSettings& ports) {
    for (const ComSetting& port : ports.port)
        if (port.wiring == ComWiring::Stdio) return true;
    return false;
}

// A headless console, or null for the console window (opened after the lines). False and
// the reason for a choice the Windows build cannot have.
bool openHeadless(const ConsoleChoice& choice, bool windowThere,
                  std::unique_ptr<ConsoleBackend>* console, std::string* error) {
    switch (choice.kind) {
    case ConsoleChoice::Default:
        if (!windowThere) *console = std::make_unique<NoConsole>();
        return true;
    case ConsoleChoice::Tty: return true;
    case ConsoleChoice::None: *console = std::make_unique<NoConsole>(); return true;
    case ConsoleChoice::Dump: *console = std::make_unique<DumpConsole>(choice.path); return true;
    case ConsoleChoice::Socket:
        *error = "TOLVEK_CONSOLE=socket:" + choice.path +
                 ": the Windows build has no socket console (tty, none or dump:FILE)";
        return false;
    }
    return false;
}

// Every setting is read and checked before a listen: port waits for its caller, so that
// one that cannot work is refused before anyone is taken and dropped. A headless console
// is opened then too; the console window only after the lines, so that Ctrl-C in it still
// stops a node that waits for its caller.
std::unique_ptr<ConsoleBackend> openConsoleAroundTheLines(Machine& pc) {
    StartupSettings settings = readStartupSettings(pc);
    const ComSettings& ports = settings.ports;
    const ConsoleChoice& choice = settings.console;
    std::string error;
    // The operator's keys never come from the caller's line: standard input that a COM port
    // is wired to is no console for the operator.
    bool windowThere = standardHandlesAreConsole() && !stdioWired(ports);
    if (choice.kind == ConsoleChoice::Tty && !windowThere)
        failStartup(pc, stdioWired(ports) ? "TOLVEK_CONSOLE=tty: standard input and output "
                                            "are the caller's line (a COM port is wired to them)"
                                          : "TOLVEK_CONSOLE=tty: standard input and output are "
                                            "no console window (TOLVEK_CONSOLE=none runs "
                                            "without a console)");
    if (!defaultConsoleLeavesSomeone(choice, windowThere, settings.anyComPortWired, &error))
        failStartup(pc, error);
    std::unique_ptr<ConsoleBackend> console;
    if (!openHeadless(choice, windowThere, &console, &error)) failStartup(pc, error);
    if (!installComPorts(pc, ports, &error)) failStartup(pc, error);
    if (!console) console = openWindowsConsole(&error);
    if (!console) failStartup(pc, error);
    return console;
}

}  // namespace

void runOnHostMachine(int argc, char** argv, ProgramMain program) {
    answerCommandOptions(argc, argv);
    // A door has nobody to click a dialog away: a drive without a disk is an error, not a
    // message box that holds the node.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    startWinsock();
    installExitSignals();
    // Lives until the process ends: every way out goes through exit().
    static Machine* pc = new Machine(std::make_unique<WinClock>());
    pc->dos().mapDrivesFromEnvironment();

    static std::unique_ptr<ConsoleBackend> console = openConsoleAroundTheLines(*pc);
    bool headless = dynamic_cast<NoConsole*>(console.get()) != nullptr;
    if (!headless) keepConsoleBreaksAsKeys();
    runProgram(*pc, console.get(), headless, argc, argv, program);
}
