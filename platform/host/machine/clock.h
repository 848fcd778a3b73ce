// The one clock of the machine: calendar seconds, time of day and BIOS ticks all derive
// from it. In production it follows the host clock; in tests it is virtual.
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
    // Seconds east of UTC for local time at that moment (the host's zone in production).
    virtual int32_t utcOffsetSeconds(int64_t micros) = 0;
    // The machine has found the program idle and nothing is due before `deadlineMicros`
    // (INT64_MAX: nothing due). A host clock blocks in poll() on `fds` (every host source's
    // descriptors) until input, a signal or the deadline; a virtual clock jumps ahead.
    // Returns after at most that long.
    virtual void idleUntil(int64_t deadlineMicros, std::vector<pollfd>& fds) = 0;
};

#endif
