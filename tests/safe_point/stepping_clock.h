// The test machine's virtual clock with a service stride of its own, for a bare machine;
// something may happen on the host during each idle wait.
#ifndef TOLVEK_TESTS_SAFE_POINT_STEPPING_CLOCK_H
#define TOLVEK_TESTS_SAFE_POINT_STEPPING_CLOCK_H

#include <functional>

#include "platform/testing/virtual_clock.h"

class SteppingClock : public VirtualClock {
public:
    explicit SteppingClock(unsigned stride) : VirtualClock(1000000000000), stride_(stride) {}
    unsigned serviceStride() const override { return stride_; }
    void idleUntil(int64_t deadline, std::vector<pollfd>& fds) override {
        VirtualClock::idleUntil(deadline, fds);
        if (duringWait) duringWait();
    }

    std::function<void()> duringWait;

private:
    unsigned stride_;
};

#endif
