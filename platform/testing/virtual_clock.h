// The test machine's clock: it moves only when the test advances it or when the program
// idles, and then jumps straight to the next due tick or scripted event. Local time is UTC.
// Its coarse reading is exact, and it counts the machine's readings of either kind. A test
// of the safe point's housekeeping may give it a service stride of its own, and have
// something happen on the host during each idle wait.
#ifndef TOLVEK_TESTING_VIRTUAL_CLOCK_H
#define TOLVEK_TESTING_VIRTUAL_CLOCK_H

#include <climits>
#include <functional>

#include "platform/host/machine/machine_clock.h"

class VirtualClock : public MachineClock {
public:
    explicit VirtualClock(int64_t startMicros, unsigned serviceStride = 1)
        : now_(startMicros), serviceStride_(serviceStride) {}

    int64_t nowMicros() override {
        preciseReads_++;
        return now_;
    }
    int64_t coarseMicros() override {
        coarseReads_++;
        return now_;
    }
    unsigned serviceStride() const override { return serviceStride_; }
    int32_t utcOffsetSeconds(int64_t) override { return 0; }
    // Throws RunTimedOut when the wait would pass the limit: the program is hung.
    void idleUntil(int64_t deadlineMicros, WaitSet& waits) override;

    int64_t now() const { return now_; }  // the test's own look, not counted
    long preciseReads() const { return preciseReads_; }
    long coarseReads() const { return coarseReads_; }
    void set(int64_t micros) { now_ = micros; }
    void advance(int64_t micros) { now_ += micros; }
    void setLimit(int64_t micros) { limit_ = micros; }
    int64_t limit() const { return limit_; }
    long idleWaits() const { return idleWaits_; }
    // Runs at the end of every idle wait, once the clock has jumped.
    void setDuringWait(std::function<void()> action) { duringWait_ = std::move(action); }

private:
    int64_t now_;
    unsigned serviceStride_;
    int64_t limit_ = INT64_MAX;
    long idleWaits_ = 0;
    long preciseReads_ = 0;
    long coarseReads_ = 0;
    std::function<void()> duringWait_;
};

#endif
