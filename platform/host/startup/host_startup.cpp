#include "platform/host/startup/host_startup.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/bios/video_bios.h"
#include "platform/host/console/console_setting.h"
#include "platform/host/console/headless_console.h"
#include "platform/host/console/screen_text.h"
#include "platform/host/console/tty_console.h"
#include "platform/host/dos/dos_services.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/machine/exit_signals.h"
#include "platform/host/machine/host_clock.h"
#include "platform/host/machine/machine.h"
#include "platform/host/startup/command_options.h"
#include "platform/host/startup/startup_reasons.h"

namespace {

enum { STARTUP_FAILED = 1 };

// The lines go first: a caller's terminal that standard error shares gets its modes back
// before the reason is written to it.
[[noreturn]] void failStartup(Machine& pc, const std::string& reason) {
    removeComPorts(pc);
    fprintf(stderr, "tolvek: %s\n", reason.c_str());
    exit(STARTUP_FAILED);
}

// A headless node's screen is seen by nobody, so when the program ends with a start-up
// error ("Could Not Read DOOR.SYS", "Cannot Open Communications Port!") the text of the
// local screen goes to standard error too, where the BBS's log finds the reason.
void reportStartupErrorScreen(const ScreenImage& screen) {
    fprintf(stderr, "tolvek: ended with errorlevel %d; the local screen read:\n", STARTUP_FAILED);
    for (int row = 0; row < SCREEN_ROWS; row++) {
        std::string text = screenRowUtf8(screen, row);
        if (!text.empty()) fprintf(stderr, "tolvek:   %s\n", text.c_str());
    }
}

// The PC's reasons for the program's notice, for the sysop: on standard error whatever the
// console, and below the screen in a dump: file.
void reportStartupErrorReasons(Machine& pc, ConsoleBackend* console, const std::string& config) {
    std::vector<std::string> reasons = startupFailureReasons(pc, screenUtf8(pc.video().image()),
                                                             config);
    for (const std::string& reason : reasons) fprintf(stderr, "tolvek: why: %s\n", reason.c_str());
    DumpConsole* dump = dynamic_cast<DumpConsole*>(console);
    if (!dump || reasons.empty()) return;
    FILE* file = fopen(dump->path().c_str(), "a");
    if (!file) return;  // the dump's own failure was reported when it was written
    for (const std::string& reason : reasons) fprintf(file, "why: %s\n", reason.c_str());
    fclose(file);
}

// Every setting is read and checked before a listen: port waits for its caller, so that
// one that cannot work is refused before anyone is taken and dropped. A headless console
// is opened then too; a terminal console only after the lines (see console_setting.h).
std::unique_ptr<ConsoleBackend> openConsoleAroundTheLines(Machine& pc) {
    std::string error;
    ComSettings ports;
    ConsoleChoice choice;
    if (!readComSettingsFromEnvironment(&ports, &error) ||
        !parseConsoleSetting(getenv("TOLVEK_CONSOLE"), &choice, &error))
        failStartup(pc, error);
    auto wiredBySettings = [&ports](int fd) { return comSettingsWireDescriptor(ports, fd); };
    bool anyComPortWired = false;
    for (const ComSetting& port : ports.port)
        if (port.wiring != ComWiring::None) anyComPortWired = true;
    if (!consoleLeavesSomeoneToAnswer(choice, wiredBySettings, anyComPortWired, &error))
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
    pc->setConsoleBackend(console.get());
    pc->presentScreen();
    static const std::string config = argc > 1 ? argv[1] : "TOLVEK.CNF";
    static const bool headless = !dynamic_cast<TtyConsole*>(console.get());
    pc->setExitAction([](int code) {
        if (code == STARTUP_FAILED) {
            if (headless) reportStartupErrorScreen(pc->video().image());
            reportStartupErrorReasons(*pc, console.get(), config);
        }
        exit(code);
    });

    program(argc, argv);
    pc->exitProgram(0);  // a program that returns ends as DOS ends it: errorlevel 0
}
