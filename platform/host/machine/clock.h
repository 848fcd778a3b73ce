// The one clock of the machine: calendar seconds, time of day and BIOS ticks all derive
// from it. In production it follows the host clock; in tests it is virtual.
//
// It is read at every safe point, so it offers two readings on one scale: the precise one,
// for timed work that must happen at its time (pacing a character, a receive time-out, the
// program's own clock reads), and a cheap coarse one for housekeeping (reading the host,
// presenting the screen, flush timers), which is never ahead of the precise reading and
// behind it by little (the host's: one kernel tick, a few milliseconds).
#ifndef TOLVEK_HOST_CLOCK_H
#define TOLVEK_HOST_CLOCK_H

#include <poll.h>
#include <stdint.h>

#include <vector>

class Clock {
public:
    virtual ~Clock() {}
    // Microseconds since the Unix epoch (UTC).
    virtual int64_t nowMicros() = 0;
    // The same scale, cheaply, a little behind.
    virtual int64_t coarseMicros() { return nowMicros(); }
    // The host sources' housekeeping runs at every this many safe points while the program
    // works, and always after an idle wait. One services them at every safe point.
    virtual unsigned serviceStride() const { return 1; }
    // Seconds east of UTC for local time at that moment (the host's zone in production).
    virtual int32_t utcOffsetSeconds(int64_t micros) = 0;
    // The machine has found the program idle and nothing is due before `deadlineMicros`
    // (INT64_MAX: nothing due). A host clock blocks in poll() on `fds` (every host source's
    // descriptors) until input, a signal or the deadline; a virtual clock jumps ahead.
    // Returns after at most that long.
    virtual void idleUntil(int64_t deadlineMicros, std::vector<pollfd>& fds) = 0;
};

#endif
