// Register-level calls for the machine's tests: INT n with the registers given, and what
// came back.
#ifndef TOLVEK_TESTS_SUPPORT_MACHINE_BIOS_CALLS_H
#define TOLVEK_TESTS_SUPPORT_MACHINE_BIOS_CALLS_H

#include <string.h>

#include <string>

#include "platform/shared/ansi_console.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

inline REGS callInt(uint8_t vector, uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0,
                    uint16_t dx = 0) {
    REGS r;
    memset(&r, 0, sizeof r);
    r.h.ah = ah;
    r.h.al = al;
    r.x.bx = bx;
    r.x.cx = cx;
    r.x.dx = dx;
    pcInt(vector, &r);
    return r;
}

inline REGS video(uint8_t ah, uint8_t al = 0, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    return callInt(0x10, ah, al, bx, cx, dx);
}

inline uint16_t rowColumn(int row, int column) { return uint16_t(row << 8 | column); }

inline void placeCursor(int row, int column) { video(0x02, 0, 0, 0, rowColumn(row, column)); }

inline void teletype(const std::string& s) {
    for (char c : s) video(0x0E, uint8_t(c));
}

// Console output as a program writes it: the standard output stream.
// Bytes straight into the console driver, as DOS hands them over (standard output would
// turn each line feed into CR LF first).
inline void consoleWrite(const std::string& s) {
    machine().console().write(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

#endif
