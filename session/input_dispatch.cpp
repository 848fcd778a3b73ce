// readKey: one poll of the caller's line and the local keyboard, keeping the session alive.
#include "session/input_dispatch.h"

#include "platform/pc.h"
#include "serial/rx_ring.h"
#include "serial/transmit.h"
#include "session/caller_keys.h"
#include "session/bios_keyboard.h"
#include "session/operator_keys.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "session/time_limits.h"

uint8_t keyFromCaller;

enum { LAST_PLAIN_LOCAL_CODE = 254, CASE_OFFSET = 'a' - 'A' };

int keyboardPeek(uint8_t* character, uint8_t* scan) {
    union REGS r = {};
    r.h.ah = KEYBOARD_STATUS;
    pcInt(KEYBOARD_INT, &r);
    if (r.x.flags & FLAG_ZERO) return 0;
    *character = r.h.al;
    *scan = r.h.ah;
    return 1;
}

int16_t readLocalKey(void) {
    union REGS r = {};
    r.h.ah = KEYBOARD_READ;
    pcInt(KEYBOARD_INT, &r);
    if (r.h.al != 0) return r.h.al;
    return (int16_t)(KEY_EXTENDED + r.h.ah);
}

int16_t keyPending(void) {
    uint8_t character, scan;
    if (keyboardPeek(&character, &scan)) return character;
    if (rxRing.head != rxRing.tail) return *rxRing.tail;
    return 0;
}

// Letters come back in upper case, except while the operator chats.
static int16_t applyCaseRule(int16_t code) {
    if (!chatActive && code >= 'a' && code <= 'z') return (int16_t)(code - CASE_OFFSET);
    return code;
}

int16_t readKey(void) {
    updateStatusClock();
    checkTimeLeft();
    if (!localMode) {
        if (!comEmpty()) {
            int16_t key = callerKey();
            keyFromCaller = 1;
            if (key == KEY_CALLER_SEQUENCE) return key;
            if (key <= 0) return KEY_NONE;
            return applyCaseRule(key);
        }
        // A caller who hangs up at a prompt ends the session now, not when the idle
        // limit runs out.
        comCheckCarrier();
    }
    uint8_t character, scan;
    if (!keyboardPeek(&character, &scan)) return KEY_NONE;
    int16_t code = readLocalKey();
    keyFromCaller = 0;
    if (code >= 1 && code <= LAST_PLAIN_LOCAL_CODE) return applyCaseRule(code);
    return operatorKey(code);
}
