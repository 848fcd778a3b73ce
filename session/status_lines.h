// The status pages on rows 23 and 24 and the video hook that keeps them.
#ifndef TOLVEK_SESSION_STATUS_LINES_H
#define TOLVEK_SESSION_STATUS_LINES_H

#include <stdint.h>

#include "platform/pc.h"

enum { WINDOW_LAST_ROW = 22, STATUS_ROW_1 = 23, STATUS_ROW_2 = 24, LAST_COLUMN = 79 };

extern uint8_t videoHookBusy;
extern uint8_t mainPageShown;
extern int16_t statusClockFirst;
extern int32_t statusClockLast;

// The status pages, by the numbers the operator's keys have always drawn them with.
enum {
    STATUS_PAGE_MAIN = 0,         // node, rate, caller, log-in time and the clock (Home)
    STATUS_PAGE_KEY_HELP = 2,     // the operator's keys (End)
    STATUS_PAGE_CALLER_INFO = 4,  // the caller's location, phones, password, subscription (PgDn)
};

void drawStatus(int16_t page);  // any other page number draws the main page
void updateStatusClock(void);
int showCursor(uint8_t on);
void videoHook(union REGS* r);
void scrollWindow(void);

#endif
