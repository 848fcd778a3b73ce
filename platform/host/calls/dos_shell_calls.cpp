// platform/pc.h: the command interpreter (the operator's DOS shell) beside the current
// machine: its output through the console driver, the local keys to it, the machine's safe
// points while it runs (what it needs of the machine was handed to DOS with the machine).
#include "platform/host/dos/dos_services.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

int dosSystem(const char* commandLine) {
    return machine().dos().runCommandInterpreter(commandLine);
}
