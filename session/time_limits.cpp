// The caller's time limit and the inactivity limit, checked whenever input is polled.
#include "session/time_limits.h"

#include "gate/exit_codes.h"
#include "platform/pc.h"
#include "serial/rx_ring.h"
#include "session/bios_keyboard.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "term/delays.h"
#include "term/output.h"
#include "util/saturate.h"

int16_t minutesRemaining;
int16_t lowTimeWarning;

enum { IDLE_LIMIT_SECONDS = 240, WARNING_MINUTES = 5, IDLE_PAUSE_TICKS = 18 };

// a - b as a 32-bit signed difference, wrapping as the 16-bit compilers did.
static int32_t secondsBetween(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

void checkTimeLeft(void) {
    if (chatActive) return;  // the operator's chat never ends the session
    if (sessionEnding) return;
    if (localMode != 1 && lowTimeWarning == 0) lowTimeWarning = 1;
    int32_t now = dosTime();
    // Whole minutes elapsed, truncated toward zero. The sum stops at the 16-bit ends: time
    // added to a caller who has nearly all there is must not wrap round to none.
    int32_t elapsed = secondsBetween(sessionStart, now) / 60;
    minutesRemaining = saturateShort(elapsed + SessionInfo.minutesLeft + timeAdjust);
    if (minutesRemaining <= 0) {
        sessionEnding = 1;
        sendColour(COLOUR_RED);
        sendText("\r\n\r\nYour Time Has Expired!\r\n");
        sendColour(COLOUR_NORMAL);
        endSession(EXIT_DENIED);
    }
    if (minutesRemaining <= WARNING_MINUTES && lowTimeWarning == 1) {
        lowTimeWarning = 2;
        sendText("\r\nYou Have Less Than 5 Minutes Left!\r\n\r\n");
    }
}

// Keys that came in while the program could not look (a node stopped, a machine frozen)
// came in time: the clock alone does not end a wait that has input to take. The caller's
// keys are in the receive ring; a local caller's are on the keyboard, which is asked only
// then, as asking is one more poll that finds nothing.
static int inputWaiting(void) {
    if (!localMode) return !comEmpty();
    uint8_t character, scan;
    return keyboardPeek(&character, &scan);
}

void checkIdle(void) {
    if (sessionEnding) return;
    int32_t now = dosTime();
    if (secondsBetween(now, lastActivity) > IDLE_LIMIT_SECONDS && !inputWaiting()) {
        sessionEnding = 1;
        sendColour(COLOUR_RED);
        sendLine("\r\n\r\nNo Response In 4 Minutes!", 1, 1);
        sendColour(COLOUR_NORMAL);
        delayTicks(IDLE_PAUSE_TICKS);
        endSession(EXIT_DENIED);
    }
    checkTimeLeft();
}
