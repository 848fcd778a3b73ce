// The test machine's clock: it moves only when the test advances it or when the program
// idles, and then jumps straight to the next due tick or scripted event. Local time is UTC.
// Its coarse reading is exact, and it counts the machine's readings of either kind.
#ifndef TOLVEK_TESTING_VIRTUAL_CLOCK_H
#define TOLVEK_TESTING_VIRTUAL_CLOCK_H

#include <climits>

#include "platform/host/machine/clock.h"

class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t startMicros) : now_(startMicros) {}

    int64_t nowMicros() override {
        preciseReads_++;
        return now_;
    }
    int64_t coarseMicros() override {
        coarseReads_++;
        return now_;
    }
    int32_t utcOffsetSeconds(int64_t) override { return 0; }
    // Throws RunTimedOut when the wait would pass the limit: the program is hung.
    void idleUntil(int64_t deadlineMicros, std::vector<pollfd>& fds) override;

    int64_t now() const { return now_; }  // the test's own look, not counted
    long preciseReads() const { return preciseReads_; }
    long coarseReads() const { return coarseReads_; }
    void set(int64_t micros) { now_ = micros; }
    void advance(int64_t micros) { now_ += micros; }
    void setLimit(int64_t micros) { limit_ = micros; }
    int64_t limit() const { return limit_; }
    long idleWaits() const { return idleWaits_; }

private:
    int64_t now_;
    int64_t limit_ = INT64_MAX;
    long idleWaits_ = 0;
    long preciseReads_ = 0;
    long coarseReads_ = 0;
};

#endif
