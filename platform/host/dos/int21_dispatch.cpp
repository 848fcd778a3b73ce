/*
 * Serves int 21h calls by the function number in AH and puts the results back into the caller's
 * registers. Standard output and the input status call look for a Ctrl-C first, while direct
 * console calls skip that check. Date and time both come from the host clock shifted to local
 * time.
 */
#include "platform/host/dos/int21_dispatch.h"

namespace {
const uint16_t kInvalidFunction = 1;  // DOS error code in AX with carry set
}

Int21Dispatch::Int21Dispatch(VectorTable& vectors, KeyboardBios& keyboard, AnsiConsole& console,
                             TimerBios& timer, Clock& clock)
    : vectors_(vectors), keyboard_(keyboard), console_(console), timer_(timer), clock_(clock) {}

void Int21Dispatch::handle(REGS* r) {
    switch (r->h.ah) {
    case DOS_FN_DISPLAY_CHAR: {
        uint8_t c = r->h.dl;
        writeStdout(&c, 1);
        r->h.al = c;
        break;
    }
    case DOS_FN_DIRECT_CONSOLE: directConsole(r); break;
    case DOS_FN_INPUT_STATUS: {
        // A Ctrl-C at the head is removed before the peek, so AL reports on the key behind it, if
        // there is one.
        checkCtrlC();
        uint8_t scan, character;
        r->h.al = keyboard_.peek(&scan, &character) ? 0xFF : 0x00;
        break;
    }
    case DOS_FN_GET_DATE: getDate(r); break;
    case DOS_FN_GET_TIME: getTime(r); break;
    case DOS_FN_VERSION:
        r->h.al = DOS_VERSION_MAJOR;
        r->h.ah = 0;
        break;
    case DOS_FN_EXIT:
        if (hooks_.exit) hooks_.exit(r->h.al);
        break;
    default:
        // The error code replaces the whole of AX, including the function number in AH.
        r->x.ax = kInvalidFunction;
        setCarry(r, true);
        break;
    }
}

void Int21Dispatch::writeStdout(const uint8_t* bytes, size_t count) {
    // The check runs once per call, before the first byte, so the int 23h handler acts ahead of
    // the output.
    checkCtrlC();
    if (hooks_.output) hooks_.output();
    console_.write(bytes, count);
}

void Int21Dispatch::directOut(uint8_t c) {
    if (hooks_.output) hooks_.output();
    console_.put(c);
}

// DOS looks at the next key only: a Ctrl-C behind other keys waits its turn.
bool Int21Dispatch::checkCtrlC() {
    uint8_t scan, character;
    if (!keyboard_.peek(&scan, &character) || character != DOS_CTRL_C) return false;
    keyboard_.pop(&scan, &character);
    // The handler gets zeroed registers of its own, so the interrupted call's registers stay as
    // they were.
    REGS r = {};
    vectors_.call(DOS_CTRL_C_VECTOR, &r);
    return true;
}

void Int21Dispatch::directConsole(REGS* r) {
    // FFh asks for input, so this function cannot print that character.
    if (r->h.dl != DOS_DIRECT_INPUT) {
        directOut(r->h.dl);
        r->h.al = r->h.dl;
        return;
    }
    uint8_t scan, character;
    bool waiting = keyboard_.pop(&scan, &character);
    r->h.al = waiting ? character : 0;
    // The zero flag tells whether a key was taken: set means none was waiting, and AL is then 0.
    setZero(r, !waiting);
}

int64_t Int21Dispatch::localMicros() {
    int64_t now = clock_.nowMicros();
    // The offset is the one valid at this instant. Widening comes before the multiplication
    // because one hour, 3600 * 1000000, already exceeds 32 bits.
    return now + int64_t(clock_.utcOffsetSeconds(now)) * 1000000;
}

// DOS reads the BIOS clock for its time and date, and in doing so takes the midnight flag.
CalendarTime Int21Dispatch::localTime() {
    timer_.takeMidnightFlag();
    return calendarFromLocalMicros(localMicros());
}

void Int21Dispatch::getDate(REGS* r) {
    CalendarTime t = localTime();
    r->x.cx = uint16_t(t.year);
    r->h.dh = uint8_t(t.month);
    r->h.dl = uint8_t(t.day);
    r->h.al = uint8_t(t.weekday);
}

void Int21Dispatch::getTime(REGS* r) {
    CalendarTime t = localTime();
    r->h.ch = uint8_t(t.hour);
    r->h.cl = uint8_t(t.minute);
    r->h.dh = uint8_t(t.second);
    // DL takes hundredths of a second: 987654 microseconds give 98.
    r->h.dl = uint8_t(t.micros / 10000);
}
