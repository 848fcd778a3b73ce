// The machine's side of its clock: how it waits while the program idles, on the host's
// wait set, and how often it does the host sources' housekeeping. Only the machine, the
// start-up and what drives a line without a machine wait on it; device models, the BIOS and
// DOS see the plain Clock.
#ifndef TOLVEK_HOST_MACHINE_CLOCK_H
#define TOLVEK_HOST_MACHINE_CLOCK_H

#include "platform/host/machine/clock.h"
#include "platform/host/machine/wait_set.h"

class MachineClock : public Clock {
public:
    // The host sources' housekeeping runs at every this many safe points while the program
    // works, and always after an idle wait. One services them at every safe point.
    virtual unsigned serviceStride() const { return 1; }
    // The machine has found the program idle and nothing is due before `deadlineMicros`
    // (INT64_MAX: nothing due). A host clock blocks on `waits` (what every host source
    // added) until one is ready, a signal or the deadline; a virtual clock jumps ahead.
    // Returns after at most that long.
    virtual void idleUntil(int64_t deadlineMicros, WaitSet& waits) = 0;
};

#endif
