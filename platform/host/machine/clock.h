// The one clock of the machine as the devices, the BIOS and DOS see it: calendar seconds,
// time of day and BIOS ticks all derive from it. In production it follows the host clock;
// in tests it is virtual. How the machine waits on it while idle is machine_clock.h's.
//
// It is read at every safe point, so it offers two readings on one scale: the precise one,
// for timed work that must happen at its time (pacing a character, a receive time-out, the
// program's own clock reads), and a cheap coarse one for housekeeping (reading the host,
// presenting the screen, flush timers), which is never ahead of the precise reading and
// behind it by little (the host's: one kernel tick, a few milliseconds).
#ifndef TOLVEK_HOST_CLOCK_H
#define TOLVEK_HOST_CLOCK_H

#include <stdint.h>

class Clock {
public:
    virtual ~Clock() {}
    // Microseconds since the Unix epoch (UTC).
    virtual int64_t nowMicros() = 0;
    // The same scale, cheaply, a little behind.
    virtual int64_t coarseMicros() { return nowMicros(); }
    // Seconds east of UTC for local time at that moment (the host's zone in production).
    virtual int32_t utcOffsetSeconds(int64_t micros) = 0;
};

#endif
