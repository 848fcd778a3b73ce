// The time-of-day services of the BIOS (int 1Ah) over the machine's one clock: the tick
// count since local midnight at 1193180/65536 Hz and the midnight flag, kept in the BIOS
// data area as a PC keeps them. The count is worked out from the clock whenever it is
// looked at, so it can never drift from calendar time.
#ifndef TOLVEK_HOST_TIMER_BIOS_H
#define TOLVEK_HOST_TIMER_BIOS_H

#include <stdint.h>

#include <functional>

#include "platform/host/bios/bios_data_area.h"
#include "platform/host/machine/clock.h"
#include "platform/pc.h"

enum : uint8_t {
    TIMER_FN_READ_TICKS = 0x00,
    TIMER_FN_READ_RTC_TIME = 0x02,
    TIMER_FN_READ_RTC_DATE = 0x04,
};

class TimerBios {
public:
    static const uint32_t kTickNumerator = 1193180;  // PIT input clock, Hz
    static const uint32_t kTickDenominator = 65536;  // counts per tick
    static const int64_t kMicrosPerDay = 86400LL * 1000000;

    TimerBios(Clock& clock, BiosDataArea& bda);

    // Each int 1Ah tick-count read that finds the count the last look found (the machine
    // counts them as idle polls). It is told after the registers are filled, so that the
    // idle wait it may start does not make this reading a tick late.
    void setReadListener(std::function<void()> l) { onRead_ = std::move(l); }
    // A program looks at the tick count: brought up to the clock, and true when it is the
    // count the last look found (a poll that found nothing).
    bool lookUnchanged();

    void handle(REGS* r);

    // Brings the tick count up to the clock and raises the flag when a midnight has passed.
    void refresh();
    uint32_t ticksAt(int64_t micros);
    // When the tick after the current one begins.
    int64_t nextTickMicros(int64_t micros);
    // DOS reading the clock: it notices and clears the flag (its date follows the clock).
    bool takeMidnightFlag();

private:
    int64_t localMicros(int64_t micros);
    void readRtcTime(REGS* r);
    void readRtcDate(REGS* r);

    Clock& clock_;
    BiosDataArea& bda_;
    int64_t lastDay_;
    uint32_t lastLook_ = 0;
    bool looked_ = false;
    std::function<void()> onRead_;
};

// Calendar fields of a moment in local time (seconds and micros since the epoch plus the
// zone offset).
struct CalendarTime {
    int year, month, day, weekday, hour, minute, second, micros;
};
CalendarTime calendarFromLocalMicros(int64_t localMicros);

#endif
