// The production clock: the host's own time through its ordinary clock calls (so that
// tools such as faketime act on the whole machine), and idle waits in poll(). Its coarse
// reading is the realtime clock as of the kernel's last tick, which costs a fraction of a
// precise reading and shares its scale.
#ifndef TOLVEK_HOST_HOST_CLOCK_H
#define TOLVEK_HOST_HOST_CLOCK_H

#include "platform/host/machine/machine_clock.h"

class HostClock : public MachineClock {
public:
    // Housekeeping every this many safe points while the program works: a few bytes of
    // output apart, far below anything a caller or an operator could notice.
    static const unsigned kServiceStride = 16;

    HostClock();
    int64_t nowMicros() override;
    int64_t coarseMicros() override;
    unsigned serviceStride() const override { return kServiceStride; }
    int32_t utcOffsetSeconds(int64_t micros) override;
    void idleUntil(int64_t deadlineMicros, WaitSet& waits) override;

private:
    bool hasCoarse_ = false;
    int64_t offsetForSecond_ = INT64_MIN;  // localtime_r once per second is plenty
    int32_t offset_ = 0;
};

#endif
