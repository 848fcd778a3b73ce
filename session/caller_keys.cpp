// Callers' terminals send a cursor or function key as an escape sequence, and many send a
// line end as CR LF or a bare LF. Every input routine sees such a key as one key here: the
// letters of an arrow key are never typed into a field or taken as an answer, and a line
// end is one Enter however the terminal spells it.
#include "session/caller_keys.h"

#include "platform/pc.h"
#include "serial/rx_ring.h"
#include "session/input_dispatch.h"
#include "term/delays.h"

enum : uint8_t {
    BYTE_LINE_FEED = 10,
    BYTE_ENTER = 13,
    BYTE_ESC = 27,
    BYTE_CSI_INTRODUCER = '[',
    BYTE_SS3_INTRODUCER = 'O',
    SEQUENCE_BODY_FIRST = 0x20,   // intermediate and parameter bytes run from here ...
    SEQUENCE_BODY_LAST = 0x3F,    // ... to here
    SEQUENCE_FINAL_FIRST = 0x40,  // a final byte ends the sequence
    SEQUENCE_FINAL_LAST = 0x7E,
};
enum : uint16_t {
    // A terminal writes a key's sequence at once; on the line its bytes follow each other
    // a character time apart (33 ms at 300 bit/s). Two tick changes (55 to 110 ms) without
    // the next byte mean the Esc was typed alone.
    SEQUENCE_GAP_TICKS = 2,
    // No key's sequence is longer; a longer run is cut there, and what follows is typed.
    SEQUENCE_LIMIT = 32,
};

static uint8_t afterCarriageReturn;

void resetCallerKeys(void) { afterCarriageReturn = 0; }

// Waits, for at most the gap, until a byte is in the ring; 1 when one is there.
static int nextByteArrives(void) {
    uint16_t last = readTickLow();
    uint16_t changes = 0;
    while (comEmpty()) {
        uint16_t now = readTickLow();
        if (now == last) continue;
        last = now;
        if (++changes >= SEQUENCE_GAP_TICKS) return 0;
    }
    return 1;
}

// The byte at the ring's tail, left there.
static uint8_t peekByte(void) { return *rxRing.tail; }

// After an Esc: 1 when a sequence followed and has been taken whole. A byte that cannot be
// part of a sequence stays in the ring for the next key.
static int takeSequence(void) {
    if (!nextByteArrives()) return 0;
    uint8_t introducer = peekByte();
    if (introducer != BYTE_CSI_INTRODUCER && introducer != BYTE_SS3_INTRODUCER) return 0;
    comGetByte();
    for (int taken = 2; taken < SEQUENCE_LIMIT && nextByteArrives(); taken++) {
        uint8_t b = peekByte();
        if (b >= SEQUENCE_FINAL_FIRST && b <= SEQUENCE_FINAL_LAST) {
            comGetByte();
            break;
        }
        if (b < SEQUENCE_BODY_FIRST || b > SEQUENCE_BODY_LAST) break;
        comGetByte();
    }
    return 1;
}

void takeLineEndSentWithKey(void) {
    if (!nextByteArrives()) return;
    uint8_t b = peekByte();
    if (b == BYTE_ENTER || b == BYTE_LINE_FEED) callerKey();
}

int16_t callerKey(void) {
    int16_t byte = comGetByte();
    if (byte < 0) return byte;
    int crBefore = afterCarriageReturn;
    afterCarriageReturn = byte == BYTE_ENTER;
    if (byte == BYTE_LINE_FEED) return crBefore ? (int16_t)KEY_NONE : (int16_t)BYTE_ENTER;
    if (byte == BYTE_ESC && takeSequence()) return KEY_CALLER_SEQUENCE;
    return byte;
}
