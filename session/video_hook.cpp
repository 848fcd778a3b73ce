// The hook on interrupt 10h that keeps every other output out of the status rows: whoever
// calls the video BIOS (the program, the console driver, a program run from the DOS shell)
// sees rows 0 to 22 as the whole screen.
#include "session/bios_video.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/status_lines.h"

uint8_t videoHookBusy;

void scrollWindow(void) {
    videoScrollUp(1, ATTR_WINDOW, 0, WINDOW_LAST_ROW);
    videoSetCursor(WINDOW_LAST_ROW, 0);
}

// Our own video calls during the scroll re-enter the hook; the busy flag lets them through.
static void scrollWindowGuarded(void) {
    videoHookBusy = 1;
    scrollWindow();
    videoHookBusy = 0;
}

// A line feed on the window's last row scrolls the window instead; the caller then gets the
// registers of a cursor read, as if the line feed had been a no-op.
static void hookLineFeed(union REGS* r) {
    uint8_t row, column;
    videoGetCursor(&row, &column);
    if (row != WINDOW_LAST_ROW) return;
    scrollWindowGuarded();
    r->h.ah = VIDEO_GET_CURSOR;
    r->h.al = 0;
    r->x.bx = 0;
    r->h.dh = WINDOW_LAST_ROW;
    r->h.dl = 0;
}

void videoHook(union REGS* r) {
    if (videoHookBusy || statusBusy) {
        pcChain(savedVideoVector, r);
        return;
    }
    switch (r->h.ah) {
    case VIDEO_SET_CURSOR:
        if (r->h.dh > WINDOW_LAST_ROW) {
            scrollWindowGuarded();
            r->h.dh = WINDOW_LAST_ROW;
            r->h.dl = 0;
        }
        break;
    case VIDEO_SCROLL_UP:
        if (r->h.dh > WINDOW_LAST_ROW) {
            r->h.dh = WINDOW_LAST_ROW;
            r->h.dl = LAST_COLUMN;
        }
        break;
    case VIDEO_TELETYPE:
        if (r->h.al == ASCII_LF) hookLineFeed(r);
        break;
    default: break;
    }
    pcChain(savedVideoVector, r);
}
