// platform/pc.h: the command interpreter (the operator's DOS shell) beside the current
// machine: its output through the console driver, the local keys to it, the machine's safe
// points while it runs.
#include "platform/host/dos/command_interpreter.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

int dosSystem(const char* commandLine) {
    Machine& m = machine();
    ChildHost host{
        m.console(),
        m.keyboard(),
        [&m] { m.safePoint(); },
        [&m](bool moved) {
            if (moved) m.noteActivity();
            else m.noteIdlePoll();
        },
        [&m](HostSource* source) { m.addSource(source); },
        [&m](HostSource* source) { m.removeSource(source); },
    };
    return runCommandInterpreter(commandLine, host);
}
