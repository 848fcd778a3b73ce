// Something on the host side of the machine (a console backend, a caller's line, a child
// program's pseudo-terminal) that has host things to wait on and work to do at safe points.
//
// Its work comes in two kinds. Housekeeping (moving bytes, reading the host, modem lines,
// flushes) runs at every few safe points while the program works and always after an idle
// wait, with the cheap coarse time. Timed work that must happen at its time (a character
// on a paced line, a receive time-out) runs at the first safe point at which it is due, on
// the precise clock.
#ifndef TOLVEK_HOST_SOURCE_H
#define TOLVEK_HOST_SOURCE_H

#include <stdint.h>

#include <climits>

#include "platform/host/machine/wait_set.h"

class HostSource {
public:
    virtual ~HostSource() {}
    // Adds what to wait on while the machine idles (nothing is fine).
    virtual void addWaits(WaitSet& waits) = 0;
    // Housekeeping: move bytes, update lines. `nowMicros` may be a coarse reading. Must be
    // cheap when there is nothing to do.
    virtual void service(int64_t nowMicros) = 0;
    // The earliest time at which there is work of either kind (pacing, a flush, a character
    // time-out), or INT64_MAX: the idle wait ends then. A time already passed means now.
    virtual int64_t nextDeadline() = 0;
    // Whether the source ever has timed work; asked once, when it is added to the machine.
    virtual bool hasTimedWork() const { return false; }
    // The earliest timed work, or INT64_MAX. Looked at at every safe point: keep it cheap.
    virtual int64_t timedDeadline() { return INT64_MAX; }
    // Does the timed work due by `nowMicros`, a precise reading.
    virtual void serviceTimed(int64_t nowMicros) { (void)nowMicros; }
    // The machine is about to do host work that may take a while (a large disk read): what
    // the program has sent goes out now instead of waiting for a flush timer.
    virtual void sendQueued() {}
    // The program ends: send what is still queued and close. Called once, before exit.
    virtual void shutdown() {}
};

// Both kinds of work as a safe point does them when both are due: for a source driven on
// its own, without a machine.
inline void serviceFully(HostSource& source, int64_t nowMicros) {
    if (source.timedDeadline() <= nowMicros) source.serviceTimed(nowMicros);
    source.service(nowMicros);
}

#endif
