#include "platform/host/startup/run_program.h"

#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "platform/host/bios/video_bios.h"
#include "platform/host/console/headless_console.h"
#include "platform/host/console/screen_text.h"
#include "platform/host/machine/machine.h"
#include "platform/host/startup/startup_reasons.h"

namespace {

enum { STARTUP_FAILED = 1 };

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
    FILE* file = fopen(dump->path().c_str(), "ab");  // as the dump: LF line ends on every host
    if (!file) return;  // the dump's own failure was reported when it was written
    for (const std::string& reason : reasons) fprintf(file, "why: %s\n", reason.c_str());
    fclose(file);
}

}  // namespace

void failStartup(Machine& pc, const std::string& reason) {
    removeComPorts(pc);
    fprintf(stderr, "tolvek: %s\n", reason.c_str());
    exit(STARTUP_FAILED);
}

StartupSettings readStartupSettings(Machine& pc) {
    StartupSettings settings;
    std::string error;
    if (!readComSettingsFromEnvironment(&settings.ports, &error) ||
        !parseConsoleSetting(getenv("TOLVEK_CONSOLE"), &settings.console, &error))
        failStartup(pc, error);
    for (const ComSetting& port : settings.ports.port)
        if (port.wiring != ComWiring::None) settings.anyComPortWired = true;
    return settings;
}

void runProgram(Machine& pc, ConsoleBackend* console, bool headless, int argc, char** argv,
                ProgramMain program) {
    pc.setConsoleBackend(console);
    pc.presentScreen();
    std::string config = argc > 1 ? argv[1] : "TOLVEK.CNF";
    pc.setExitAction([&pc, console, headless, config](int code) {
        if (code == STARTUP_FAILED) {
            if (headless) reportStartupErrorScreen(pc.video().image());
            reportStartupErrorReasons(pc, console, config);
        }
        exit(code);
    });
    program(argc, argv);
    pc.exitProgram(0);  // a program that returns ends as DOS ends it: errorlevel 0
}
