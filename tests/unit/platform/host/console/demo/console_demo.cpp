// A small program of the machine's own for the console's end-to-end tests: it draws a box
// in code page 437 and colours, then shows every key it receives as its BIOS (scan,
// character) pair until "q" is typed, and ends with errorlevel 7.
#include <stdio.h>
#include <unistd.h>

#include "platform/host/startup/host_startup.h"
#include "platform/pc.h"

namespace {

enum : uint8_t {
    VIDEO = 0x10,
    KEYBOARD = 0x16,
    SET_CURSOR = 0x02,
    WRITE_CHAR_ATTR = 0x09,
    READ_KEY = 0x00
};
enum { FIRST_KEY_ROW = 12, KEY_ROWS = 12, QUIT_KEY = 'q', QUIT_CODE = 7 };

void putAt(int row, int column, uint8_t character, uint8_t attribute) {
    REGS r = {};
    r.h.ah = SET_CURSOR;
    r.h.dh = uint8_t(row);
    r.h.dl = uint8_t(column);
    pcInt(VIDEO, &r);
    r = REGS{};
    r.h.ah = WRITE_CHAR_ATTR;
    r.h.al = character;
    r.h.bl = attribute;
    r.x.cx = 1;
    pcInt(VIDEO, &r);
}

void putText(int row, int column, const char* text, uint8_t attribute) {
    for (; *text; text++) putAt(row, column++, uint8_t(*text), attribute);
}

// Double-line box, yellow on blue; shades and a full block in bright red; the arrows 18h
// and 19h blinking bright green.
void drawPicture() {
    const uint8_t boxColour = 0x1E, shadeColour = 0x0C, arrowColour = 0x8A;
    putAt(2, 10, 0xC9, boxColour);
    for (int c = 11; c < 30; c++) putAt(2, c, 0xCD, boxColour), putAt(4, c, 0xCD, boxColour);
    putAt(2, 30, 0xBB, boxColour);
    putAt(3, 10, 0xBA, boxColour);
    putText(3, 11, "  CONSOLE DEMO     ", boxColour);
    putAt(3, 30, 0xBA, boxColour);
    putAt(4, 10, 0xC8, boxColour);
    putAt(4, 30, 0xBC, boxColour);
    const uint8_t shades[] = {0xB0, 0xB1, 0xB2, 0xDB};
    for (int i = 0; i < 4; i++) putAt(6, 10 + i, shades[i], shadeColour);
    putAt(6, 16, 0x18, arrowColour);
    putAt(6, 17, 0x19, arrowColour);
}

void showKeys(int, char**) {
    drawPicture();
    dosPrintf("\033[%d;1Hready", FIRST_KEY_ROW - 1);
    if (!isatty(STDERR_FILENO)) fprintf(stderr, "ready\n");  // for a test that waits on it
    for (int n = 0;; n++) {
        REGS r = {};
        r.h.ah = READ_KEY;
        pcInt(KEYBOARD, &r);
        if (r.h.al == QUIT_KEY) dosExit(QUIT_CODE);
        dosPrintf("\033[%d;1Hkey %02X %02X\033[K", FIRST_KEY_ROW + n % KEY_ROWS, r.h.ah, r.h.al);
    }
}

}  // namespace

int main(int argc, char** argv) { runOnHostMachine(argc, argv, showKeys); }
