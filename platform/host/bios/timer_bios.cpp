/*
 * Derives the tick count, midnight flag and calendar fields from the clock, shifted to local time.
 * refresh writes count and flag to the BIOS data area, and the tick read and takeMidnightFlag go
 * through it before they look there. The RTC functions bypass that area and convert the clock's
 * moment directly. lastDay_ remembers the day of the last refresh, which is how a passed midnight
 * is noticed.
 */
#include "platform/host/bios/timer_bios.h"

#include "platform/host/machine/vector_table.h"

namespace {
// Rounds down where C++ division rounds towards zero: one microsecond before the epoch belongs to
// day -1, not day 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
uint8_t bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }
}  // namespace

TimerBios::TimerBios(Clock& clock, BiosDataArea& bda) : clock_(clock), bda_(bda) {
    // Set before the first refresh, which compares against it, so that starting up does not count
    // as a midnight.
    lastDay_ = floorDiv(localMicros(clock_.nowMicros()), kMicrosPerDay);
    refresh();
}

int64_t TimerBios::localMicros(int64_t micros) {
    return micros + int64_t(clock_.utcOffsetSeconds(micros)) * 1000000;
}

uint32_t TimerBios::ticksAt(int64_t micros) {
    int64_t local = localMicros(micros);
    int64_t ofDay = local - floorDiv(local, kMicrosPerDay) * kMicrosPerDay;
    // Rounded down: one hour after midnight gives 65543. The product stays near 10^17 at most,
    // well inside 64 bits.
    return uint32_t(ofDay * kTickNumerator / (int64_t(kTickDenominator) * 1000000));
}

int64_t TimerBios::nextTickMicros(int64_t micros) {
    int64_t local = localMicros(micros);
    int64_t dayStart = floorDiv(local, kMicrosPerDay) * kMicrosPerDay;
    int64_t next = int64_t(ticksAt(micros)) + 1;
    int64_t perTickScaled = int64_t(kTickDenominator) * 1000000;
    // Rounded up to the first microsecond at which ticksAt gives the new count. Tick 1 starts at
    // 54925.49, so 54926 is returned; at 54925 the count would still be 0.
    int64_t nextOfDay = (next * perTickScaled + kTickNumerator - 1) / kTickNumerator;
    if (nextOfDay > kMicrosPerDay) nextOfDay = kMicrosPerDay;  // the last tick ends at midnight
    return micros + (dayStart + nextOfDay - local);
}

// The BIOS sets the flag once however many midnights pass, as its timer handler does.
void TimerBios::refresh() {
    int64_t now = clock_.nowMicros();
    int64_t day = floorDiv(localMicros(now), kMicrosPerDay);
    // A clock set back to an earlier day raises no flag, but lastDay_ follows it, so the next
    // midnight counts again.
    if (day > lastDay_) bda_.put(BDA_MIDNIGHT_FLAG, 1);
    lastDay_ = day;
    bda_.putLong(BDA_TICK_COUNT, ticksAt(now));
}

bool TimerBios::lookUnchanged() {
    refresh();
    uint32_t ticks = bda_.getLong(BDA_TICK_COUNT);
    bool unchanged = looked_ && ticks == lastLook_;
    looked_ = true;
    lastLook_ = ticks;
    return unchanged;
}

bool TimerBios::takeMidnightFlag() {
    refresh();
    bool set = bda_.get(BDA_MIDNIGHT_FLAG) != 0;
    bda_.put(BDA_MIDNIGHT_FLAG, 0);
    return set;
}

void TimerBios::handle(REGS* r) {
    switch (r->h.ah) {
    case TIMER_FN_READ_TICKS: {
        // This also refreshes the data area, so it must come before the count and flag are read
        // from it.
        bool unchanged = lookUnchanged();
        uint32_t ticks = bda_.getLong(BDA_TICK_COUNT);
        r->x.cx = uint16_t(ticks >> 16);
        r->x.dx = uint16_t(ticks);
        r->h.al = bda_.get(BDA_MIDNIGHT_FLAG);
        bda_.put(BDA_MIDNIGHT_FLAG, 0);
        if (unchanged && onRead_) onRead_();
        break;
    }
    case TIMER_FN_READ_RTC_TIME: readRtcTime(r); break;
    case TIMER_FN_READ_RTC_DATE: readRtcDate(r); break;
    default: break;  // setting the clock is not ours to do: the host keeps time
    }
}

void TimerBios::readRtcTime(REGS* r) {
    CalendarTime t = calendarFromLocalMicros(localMicros(clock_.nowMicros()));
    r->h.ch = bcd(t.hour);
    r->h.cl = bcd(t.minute);
    r->h.dh = bcd(t.second);
    r->h.dl = 0;  // no daylight saving option
    setCarry(r, false);
}

void TimerBios::readRtcDate(REGS* r) {
    CalendarTime t = calendarFromLocalMicros(localMicros(clock_.nowMicros()));
    r->h.ch = bcd(t.year / 100);
    r->h.cl = bcd(t.year % 100);
    r->h.dh = bcd(t.month);
    r->h.dl = bcd(t.day);
    setCarry(r, false);
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant's
// well-known algorithm.
CalendarTime calendarFromLocalMicros(int64_t localMicros) {
    CalendarTime t;
    int64_t days = floorDiv(localMicros, TimerBios::kMicrosPerDay);
    int64_t ofDay = localMicros - days * TimerBios::kMicrosPerDay;
    t.micros = int(ofDay % 1000000);
    int64_t secs = ofDay / 1000000;
    t.hour = int(secs / 3600);
    t.minute = int(secs / 60 % 60);
    t.second = int(secs % 60);
    // Sunday is 0: day 0 gives 11 % 7 = 4. Adding 11 keeps the sum positive for days before 1970.
    t.weekday = int(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Counts from 1 March of year 0, so that a leap day falls at the end of its year. Day 0 gives
    // z = 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, which is 1 January.
    int64_t z = days + 719468;
    int64_t era = floorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    t.day = int(doy - (153 * mp + 2) / 5 + 1);
    t.month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the year that began the March before, hence the extra one:
    // 369 + 1600 + 1 = 1970.
    t.year = int(yoe + era * 400 + (t.month <= 2));
    return t;
}
