/*
 * Decides from the first argument alone whether the program runs at all. An option is answered or
 * refused by ending the process; a return to the caller means that start-up goes on. Later
 * arguments are not looked at.
 */
#include "platform/host/startup/command_options.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef TOLVEK_VERSION
// Used when the build defines no version; --version then prints "tolvek unknown".
#define TOLVEK_VERSION "unknown"
#endif

namespace {

enum { STARTUP_FAILED = 1 };

const char kHelp[] =
    "usage: tolvek [CONFIG]\n"
    "       tolvek --help | --version\n"
    "\n"
    "A BBS access gate run in front of a door. It reads the ten-line configuration\n"
    "CONFIG (default TOLVEK.CNF, a DOS path) and the caller's DOOR.SYS, shows a text\n"
    "file and lets the caller on (exit status 157) or sends him back (0); 1 is a\n"
    "start-up error, with its reason on standard error.\n"
    "\n"
    "Settings of the emulated PC (environment):\n"
    "  TOLVEK_COM1..TOLVEK_COM4  the caller's line: none, stdio, fd:N, tcp:HOST:PORT,\n"
    "                            listen:HOST:PORT, tty:DEVICE, pty; options ,telnet\n"
    "                            ,paced ,clocal ,utf8 ,uart=16450 ,base=HEX ,irq=N\n"
    "                            ,rate=N\n"
    "  TOLVEK_CONSOLE            the operator's screen: tty, none, dump:FILE,\n"
    "                            socket:PATH (attach with tolvek-console PATH)\n"
    "  TOLVEK_DRIVE_C..Z         the host directory a DOS drive letter stands for\n"
    "\n"
    "A configuration file whose name begins with a dash is named as ./-NAME.\n"
    "The manual: man tolvek (doc/tolvek.1 in the source tree).\n";

}  // namespace

void answerCommandOptions(int argc, char** argv) {
    // The count is tested first because argv[1] is null when there are no arguments. A lone "-" is
    // taken as a file name, not as an option.
    if (argc < 2 || argv[1][0] != '-' || strcmp(argv[1], "-") == 0) return;
    const char* option = argv[1];
    if (strcmp(option, "--help") == 0 || strcmp(option, "-h") == 0) {
        fputs(kHelp, stdout);
        // Output may still sit in the stdio buffer, so a full disk or closed pipe can show up only
        // at the flush. exit() would flush too but ignore the failure, and the status would
        // wrongly be 0.
        exit(fflush(stdout) == 0 ? 0 : STARTUP_FAILED);
    }
    if (strcmp(option, "--version") == 0) {
        printf("tolvek %s\n", TOLVEK_VERSION);
        exit(fflush(stdout) == 0 ? 0 : STARTUP_FAILED);
    }
    // The option is printed as given and again behind "./": -x becomes ./-x, which starts with a
    // dot and so passes the test at the top.
    fprintf(stderr,
            "tolvek: unknown option %s (tolvek --help lists the options; a configuration "
            "file of that name is ./%s)\n",
            option, option);
    exit(STARTUP_FAILED);
}
