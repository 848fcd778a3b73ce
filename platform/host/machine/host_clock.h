// The production clock: the host's own time through its ordinary clock calls (so that
// tools such as faketime act on the whole machine), and idle waits in poll().
#ifndef TOLVEK_HOST_HOST_CLOCK_H
#define TOLVEK_HOST_HOST_CLOCK_H

#include "platform/host/machine/clock.h"

class HostClock : public Clock {
public:
    int64_t nowMicros() override;
    int32_t utcOffsetSeconds(int64_t micros) override;
    void idleUntil(int64_t deadlineMicros, std::vector<pollfd>& fds) override;

private:
    int64_t offsetForSecond_ = INT64_MIN;  // localtime_r once per second is plenty
    int32_t offset_ = 0;
};

#endif
