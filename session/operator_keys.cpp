// The operator's function keys: acted on by readKey before any input routine sees them.
#include "session/operator_keys.h"

#include "gate/exit_codes.h"
#include "session/input_dispatch.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "term/chat.h"
#include "term/output.h"
#include "util/saturate.h"

enum { TIME_STEP_MINUTES = 5, LINE_ENDED = 13 };

// The flag goes up before the notice is sent; endSession sets it again, but only after these lines
// have gone out.
void returnCallerToBbs(void) {
    sessionEnding = 1;
    newLines(1);
    sendColour(COLOUR_RED);
    sendLine("Returning You To The BBS", 1, 1);
    endSession(EXIT_DENIED);
}

// While chatActive is set F10 counts as no key, so one chat cannot open inside another.
static int16_t startChat(void) {
    if (chatActive) return KEY_NONE;
    operatorChat();
    return LINE_ENDED;
}

static int16_t showPage(int16_t page) {
    drawStatus(page);
    return KEY_STATUS_REDRAWN;
}

int16_t operatorKey(int16_t code) {
    switch (code) {
    case KEY_F5: return dosShell();
    case KEY_F8: returnCallerToBbs();
    case KEY_F10: return startChat();
    case KEY_HOME: return showPage(STATUS_PAGE_MAIN);
    case KEY_END: return showPage(STATUS_PAGE_KEY_HELP);
    case KEY_PGDN: return showPage(STATUS_PAGE_CALLER_INFO);
    case KEY_UP: timeAdjust = saturateShort(timeAdjust + TIME_STEP_MINUTES); return KEY_NONE;
    case KEY_DOWN: timeAdjust = saturateShort(timeAdjust - TIME_STEP_MINUTES); return KEY_NONE;
    case KEY_CTRL_F10: return KEY_CTRL_F10;
    default: return KEY_NONE;  // other keys without a character, and character 255
    }
}
