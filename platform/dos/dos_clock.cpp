// platform/pc.h clock on the DOS build: DOS's date and time (functions 2Ah and 2Ch), which
// also take the BIOS midnight flag. DOS keeps local time and knows no zone, so calendar
// seconds count from 1970 in local time.
#include <stdio.h>

#include "platform/dos/real_mode.h"
#include "platform/pc.h"

namespace {
enum : uint8_t { DOS_GET_DATE = 0x2A, DOS_GET_TIME = 0x2C };

void readDate(DosDateTime* t) {
    REGS r = {};
    r.h.ah = DOS_GET_DATE;
    dosCall(&r);
    t->year = (int16_t)r.x.cx;
    t->month = r.h.dh;
    t->day = r.h.dl;
    t->weekday = r.h.al;
}

// Date, time, date: a read that straddles midnight is taken again.
void readClock(DosDateTime* t) {
    for (;;) {
        readDate(t);
        dosGetTime(&t->hour, &t->minute, &t->second, &t->hundredths);
        DosDateTime again;
        readDate(&again);
        if (again.day == t->day) return;
    }
}

int32_t daysFromCivil(int year, int month, int day) {
    year -= month <= 2;
    int era = (year >= 0 ? year : year - 399) / 400;
    int yearOfEra = year - era * 400;
    int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}
}  // namespace

void dosGetTime(uint8_t* hour, uint8_t* minute, uint8_t* second, uint8_t* hundredths) {
    REGS r = {};
    r.h.ah = DOS_GET_TIME;
    dosCall(&r);
    *hour = r.h.ch;
    *minute = r.h.cl;
    *second = r.h.dh;
    *hundredths = r.h.dl;
}

void dosLocalTime(struct DosDateTime* out) { readClock(out); }

int32_t dosTime(void) {
    DosDateTime t;
    readClock(&t);
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

void dosTimeOfDay(char out[9]) {
    DosDateTime t;
    readClock(&t);
    snprintf(out, 9, "%02d:%02d:%02d", t.hour, t.minute, t.second);
}

void dosDateText(char out[9]) {
    DosDateTime t;
    readClock(&t);
    snprintf(out, 9, "%02d/%02d/%02d", t.month, t.day, t.year % 100);
}
