/*
 * Puts each request in a fresh register block and raises interrupt 10h; the cursor position comes
 * back in that same block.
 */
#include "session/bios_video.h"

#include "platform/pc.h"
#include "session/status_lines.h"

void videoSetCursor(uint8_t row, uint8_t column) {
    union REGS r = {};
    r.h.ah = VIDEO_SET_CURSOR;
    r.h.bh = 0;
    r.h.dh = row;
    r.h.dl = column;
    pcInt(VIDEO_INT, &r);
}

void videoGetCursor(uint8_t* row, uint8_t* column) {
    union REGS r = {};
    r.h.ah = VIDEO_GET_CURSOR;
    r.h.bh = 0;
    pcInt(VIDEO_INT, &r);
    *row = r.h.dh;
    *column = r.h.dl;
}

// The two corners are zero-based and inclusive, so topRow equal to bottomRow scrolls a single row.
void videoScrollUp(uint8_t lines, uint8_t attribute, uint8_t topRow, uint8_t bottomRow) {
    union REGS r = {};
    r.h.ah = VIDEO_SCROLL_UP;
    r.h.al = lines;
    r.h.bh = attribute;
    r.h.ch = topRow;
    r.h.cl = 0;
    r.h.dh = bottomRow;
    r.h.dl = LAST_COLUMN;
    pcInt(VIDEO_INT, &r);
}
