// SCREEN.COM FILE: writes the local screen to FILE (see screen_file.h).
#include "platform/dos/program_main.h"
#include "tests/dos_programs/screen_file.h"

void dosProgramMain(int argc, char** argv) {
    if (argc < 2) dosExit(255);
    dosExit(writeScreenFile(argv[1]) == 0 ? 0 : 254);
}
