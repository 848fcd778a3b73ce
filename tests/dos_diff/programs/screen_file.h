// The colour text screen at B800h written to files: 25 rows in code page 437, trailing
// blanks cut, each ended by CR LF (the emulated PC's dump: form, before its UTF-8), and
// the colours apart.
#ifndef TOLVEK_TESTS_DOS_DIFF_PROGRAMS_SCREEN_FILE_H
#define TOLVEK_TESTS_DOS_DIFF_PROGRAMS_SCREEN_FILE_H

#include "platform/dos/real_mode.h"
#include "platform/pc.h"

enum : uint16_t { TEXT_SEGMENT = 0xB800, ROWS = 25, COLUMNS = 80 };

// The attributes as 25 lines of 160 hex digits, every cell of the row.
inline int writeAttributeFile(const char* path) {
    DosFile* out = dosFopen(path, "wb");
    if (!out) return -1;
    for (uint16_t row = 0; row < ROWS; row++) {
        for (uint16_t column = 0; column < COLUMNS; column++) {
            uint8_t a = farPeek(TEXT_SEGMENT, (uint16_t)((row * COLUMNS + column) * 2 + 1));
            dosFputc("0123456789ABCDEF"[a >> 4], out);
            dosFputc("0123456789ABCDEF"[a & 15], out);
        }
        dosFputs("\r\n", out);
    }
    return dosFclose(out);
}

// 0 when the file was written whole.
inline int writeScreenFile(const char* path) {
    DosFile* out = dosFopen(path, "wb");
    if (!out) return -1;
    for (uint16_t row = 0; row < ROWS; row++) {
        int length = COLUMNS;
        while (length > 0 &&
               farPeek(TEXT_SEGMENT, (uint16_t)((row * COLUMNS + length - 1) * 2)) == ' ')
            length--;
        for (int column = 0; column < length; column++)
            dosFputc(farPeek(TEXT_SEGMENT, (uint16_t)((row * COLUMNS + column) * 2)), out);
        dosFputs("\r\n", out);
    }
    return dosFclose(out);
}

#endif
