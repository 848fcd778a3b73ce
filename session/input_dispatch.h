// readKey: every key the program waits for, with the operator's function keys.
#ifndef TOLVEK_SESSION_INPUT_DISPATCH_H
#define TOLVEK_SESSION_INPUT_DISPATCH_H

#include <stdint.h>

enum : int16_t {
    KEY_NONE = 0,
    KEY_STATUS_REDRAWN = -2,
    // A cursor or function key of the caller's terminal, taken whole: nothing to type.
    KEY_CALLER_SEQUENCE = -3,
    KEY_EXTENDED = 256,  // plus the BIOS scan code
    KEY_F5 = 256 + 0x3F,
    KEY_F8 = 256 + 0x42,
    KEY_F10 = 256 + 0x44,
    KEY_HOME = 256 + 0x47,
    KEY_UP = 256 + 0x48,
    KEY_END = 256 + 0x4F,
    KEY_DOWN = 256 + 0x50,
    KEY_PGDN = 256 + 0x51,
    KEY_CTRL_F10 = 256 + 0x67,
};

int16_t readKey(void);         // never waits; 0 when nothing is there
extern uint8_t keyFromCaller;  // the last key readKey gave came from the caller's line
int16_t readLocalKey(void);    // waits for a local key
int16_t keyPending(void);      // peeks, takes nothing

#endif
