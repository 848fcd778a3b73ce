#include "platform/host/startup/host_startup.h"

#include <signal.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/host/console/console_setting.h"
#include "platform/host/console/tty_console.h"
#include "platform/host/dos/dos_services.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/machine/exit_signals.h"
#include "platform/host/machine/host_clock.h"
#include "platform/host/machine/machine.h"
#include "platform/host/startup/command_options.h"
#include "platform/host/startup/run_program.h"

namespace {

// Every setting is read and checked before a listen: port waits for its caller, so that
// one that cannot work is refused before anyone is taken and dropped. A headless console
// is opened then too; a terminal console only after the lines (see console_setting.h).
std::unique_ptr<ConsoleBackend> openConsoleAroundTheLines(Machine& pc) {
    StartupSettings settings = readStartupSettings(pc);
    const ComSettings& ports = settings.ports;
    const ConsoleChoice& choice = settings.console;
    std::string error;
    auto wiredBySettings = [&ports](int fd) { return comSettingsWireDescriptor(ports, fd); };
    if (!consoleLeavesSomeoneToAnswer(choice, wiredBySettings, settings.anyComPortWired, &error))
        failStartup(pc, error);
    std::unique_ptr<ConsoleBackend> console;
    if (!consoleUsesTerminal(choice)) {
        console = openConsole(choice, wiredBySettings, &error);
        if (!console) failStartup(pc, error);
    } else if (!checkConsoleTerminal(choice, wiredBySettings, &error)) {
        failStartup(pc, error);
    }
    if (!installComPorts(pc, ports, &error)) {
        console.reset();  // exit() unwinds nothing: a socket console's file goes now
        failStartup(pc, error);
    }
    if (!console) console = openConsole(choice, isDescriptorWiredToComPort, &error);
    if (!console) failStartup(pc, error);
    return console;
}

}  // namespace

void runOnHostMachine(int argc, char** argv, ProgramMain program) {
    answerCommandOptions(argc, argv);
    // A caller who hangs up must not kill the process: the line notices and drops DCD.
    signal(SIGPIPE, SIG_IGN);
    installExitSignals();
    // Lives until the process ends: every way out goes through exit().
    static Machine* pc = new Machine(std::make_unique<HostClock>());
    pc->dos().mapDrivesFromEnvironment();

    static std::unique_ptr<ConsoleBackend> console = openConsoleAroundTheLines(*pc);
    atexit(TtyConsole::restoreTerminal);
    runProgram(*pc, console.get(), !dynamic_cast<TtyConsole*>(console.get()), argc, argv, program);
}
