// Virtual time for a bare machine with a service stride of its own: it moves only when the
// test moves it or an idle wait jumps to its deadline, it counts precise and coarse reads,
// and something may happen on the host during each idle wait.
#ifndef TOLVEK_TESTS_SAFE_POINT_STEPPING_CLOCK_H
#define TOLVEK_TESTS_SAFE_POINT_STEPPING_CLOCK_H

#include <functional>

#include "platform/host/machine/clock.h"

class SteppingClock : public Clock {
public:
    explicit SteppingClock(unsigned stride) : stride_(stride) {}
    int64_t nowMicros() override {
        precise++;
        return now;
    }
    int64_t coarseMicros() override {
        coarse++;
        return now;
    }
    unsigned serviceStride() const override { return stride_; }
    int32_t utcOffsetSeconds(int64_t) override { return 0; }
    void idleUntil(int64_t deadline, std::vector<pollfd>&) override {
        waits++;
        if (deadline > now) now = deadline;
        if (duringWait) duringWait();
    }

    int64_t now = 1000000000000;
    long precise = 0, coarse = 0, waits = 0;
    std::function<void()> duringWait;

private:
    unsigned stride_;
};

#endif
