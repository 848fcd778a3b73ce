// What the start-up of every host does around the program once its machine has a console
// and its lines: a start-up failure before the program, and the program's run with the
// exit action that reports a start-up error's reasons to the sysop.
#ifndef TOLVEK_HOST_RUN_PROGRAM_H
#define TOLVEK_HOST_RUN_PROGRAM_H

#include <string>

#include "platform/host/console/console_choice.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/startup/host_startup.h"

class Machine;
class ConsoleBackend;

// Prints "tolvek: REASON" on standard error and exits with 1. The lines go first: a
// caller's terminal that standard error shares gets its modes back before the reason is
// written to it.
[[noreturn]] void failStartup(Machine& pc, const std::string& reason);

// The settings a start-up reads before it opens anything: TOLVEK_COM1 ... TOLVEK_COM4 and
// TOLVEK_CONSOLE. A value that names nothing is a start-up failure.
struct StartupSettings {
    ComSettings ports;
    ConsoleChoice console;
    bool anyComPortWired = false;
};
StartupSettings readStartupSettings(Machine& pc);

// Runs the program on `pc` with `console` (both live until the process ends). When it ends
// with errorlevel 1, the sysop gets the PC's reasons on standard error (and below the screen
// in a dump: file), and `headless` adds the local screen's text there too.
[[noreturn]] void runProgram(Machine& pc, ConsoleBackend* console, bool headless, int argc,
                             char** argv, ProgramMain program);

#endif
