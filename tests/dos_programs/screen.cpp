// SCREEN.COM FILE: writes the 25 rows of the colour text screen at B800h to FILE, one line
// per row in code page 437 with trailing blanks cut, each ended by CR LF: the form of the
// emulated PC's dump: file, before its UTF-8.
#include "platform/dos/program_main.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

enum : uint16_t { TEXT_SEGMENT = 0xB800, ROWS = 25, COLUMNS = 80 };

void dosProgramMain(int argc, char** argv) {
    if (argc < 2) dosExit(255);
    DosFile* out = dosFopen(argv[1], "wb");
    if (!out) dosExit(254);
    for (uint16_t row = 0; row < ROWS; row++) {
        int length = COLUMNS;
        while (length > 0 && farPeek(TEXT_SEGMENT, (uint16_t)((row * COLUMNS + length - 1) * 2)) == ' ') length--;
        for (int column = 0; column < length; column++)
            dosFputc(farPeek(TEXT_SEGMENT, (uint16_t)((row * COLUMNS + column) * 2)), out);
        dosFputs("\r\n", out);
    }
    dosExit(dosFclose(out) == 0 ? 0 : 253);
}
