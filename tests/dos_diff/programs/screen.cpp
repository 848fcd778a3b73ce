// SCREEN.COM FILE [COLOURS]: writes the local screen's text to FILE and its attributes to
// COLOURS (see screen_file.h).
#include "platform/dos/program_main.h"
#include "tests/dos_diff/programs/screen_file.h"

void dosProgramMain(int argc, char** argv) {
    if (argc < 2) dosExit(255);
    if (writeScreenFile(argv[1]) != 0) dosExit(254);
    dosExit(argc < 3 || writeAttributeFile(argv[2]) == 0 ? 0 : 253);
}
