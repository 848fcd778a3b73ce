// ANSWER.COM [BASE]: answers a call on the modem at the UART's base (2F8h unless given in
// hex), as a BBS's modem code does before it starts a door: DTR and RTS up, ATA on the
// first RING, then everything up to the end of the CONNECT line is taken off the line.
// Ends with errorlevel 0 when the call is connected, 1 when none came within a minute.
// DTR stays raised: the modem keeps the call.
#include <stdlib.h>
#include <string.h>

#include "platform/dos/program_main.h"
#include "platform/pc.h"

namespace {
enum : uint16_t { DEFAULT_BASE = 0x2F8 };
enum : uint8_t {
    DATA = 0,
    IER = 1,
    LCR = 3,
    MCR = 4,
    LSR = 5,
    LCR_DLAB = 0x80,
    LCR_8N1 = 0x03,
    MCR_DTR_RTS = 0x03,
    LSR_DATA = 0x01,
    LSR_THR_EMPTY = 0x20,
    TICKS_LOW = 0x6C,
};
enum { GIVE_UP_TICKS = 18 * 60, LINE_BYTES = 64 };

uint16_t base = DEFAULT_BASE;

uint16_t ticks() { return (uint16_t)(pcPeekBda(TICKS_LOW) | pcPeekBda(TICKS_LOW + 1) << 8); }

void send(const char* s) {
    for (; *s; s++) {
        while (!(pcIn((uint16_t)(base + LSR)) & LSR_THR_EMPTY)) {
        }
        pcOut((uint16_t)(base + DATA), (uint8_t)*s);
    }
}

// The next line from the modem without its line end; false when the time is up.
bool readLine(char* line, uint16_t start) {
    int n = 0;
    for (;;) {
        if ((uint16_t)(ticks() - start) > GIVE_UP_TICKS) return false;
        if (!(pcIn((uint16_t)(base + LSR)) & LSR_DATA)) continue;
        char c = (char)pcIn((uint16_t)(base + DATA));
        if (c == '\r' || c == '\n') {
            if (n == 0) continue;
            line[n] = '\0';
            return true;
        }
        if (n < LINE_BYTES - 1) line[n++] = c;
    }
}
}  // namespace

void dosProgramMain(int argc, char** argv) {
    if (argc > 1) base = (uint16_t)strtol(argv[1], nullptr, 16);
    pcOut((uint16_t)(base + IER), 0);
    pcOut((uint16_t)(base + LCR), LCR_DLAB);
    pcOut((uint16_t)(base + DATA), 2);  // 57600 bit/s, the modem's own rate
    pcOut((uint16_t)(base + IER), 0);
    pcOut((uint16_t)(base + LCR), LCR_8N1);
    pcOut((uint16_t)(base + MCR), MCR_DTR_RTS);
    uint16_t start = ticks();
    char line[LINE_BYTES];
    while (readLine(line, start)) {
        if (strcmp(line, "RING") == 0) send("ATA\r");
        if (strncmp(line, "CONNECT", 7) == 0) dosExit(0);
    }
    dosExit(1);
}
