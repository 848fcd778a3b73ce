// platform/pc.h: DOS's clock. Every read is a safe point, but not an idle poll: the program
// reads the calendar clock on its way through nearly every step (the status clock, the time
// limit, the inactivity limit), also while it works through bytes already in its own ring,
// where the machine cannot see that there is work. Its waits poll something that says they
// wait: the keyboard status, the tick count, the UART.
#include <stdio.h>

#include "platform/host/machine/machine.h"
#include "platform/pc.h"

namespace {
// A read of the clock to the second, or finer (hundredths follow the tick count).
Machine& clockRead(Machine::ClockLook look = Machine::LOOKED_AT_SECONDS) {
    Machine& m = machine();
    m.safePoint();
    m.noteClockLook(look);
    return m;
}

int twoDigits(int v) { return ((v % 100) + 100) % 100; }
}  // namespace

int32_t dosTime(void) {
    int64_t micros = clockRead().clock().nowMicros();
    return int32_t(micros / 1000000 - (micros % 1000000 < 0));
}

void dosLocalTime(struct DosDateTime* out) {
    CalendarTime t = clockRead(Machine::LOOKED_AT_TICKS).int21().localTime();
    out->year = int16_t(t.year);
    out->month = uint8_t(t.month);
    out->day = uint8_t(t.day);
    out->weekday = uint8_t(t.weekday);
    out->hour = uint8_t(t.hour);
    out->minute = uint8_t(t.minute);
    out->second = uint8_t(t.second);
    out->hundredths = uint8_t(t.micros / 10000);
}

void dosTimeOfDay(char out[9]) {
    CalendarTime t = clockRead().int21().localTime();
    snprintf(out, 9, "%02d:%02d:%02d", t.hour, t.minute, t.second);
}

void dosDateText(char out[9]) {
    CalendarTime t = clockRead().int21().localTime();
    snprintf(out, 9, "%02d/%02d/%02d", t.month, t.day, twoDigits(t.year));
}

void dosGetTime(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths) {
    REGS r = {};
    r.h.ah = DOS_FN_GET_TIME;
    clockRead();
    pcInt(DOS_INT_VECTOR, &r);
    *hour = r.h.ch;
    *minute = r.h.cl;
    *second = r.h.dh;
    *hundredths = r.h.dl;
}
