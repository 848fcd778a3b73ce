// Stops a run that makes platform calls forever while its virtual time stands still (a
// busy loop that never polls idly), so the test fails with a reason instead of hanging.
#ifndef TOLVEK_TESTING_RUN_WATCH_H
#define TOLVEK_TESTING_RUN_WATCH_H

#include <climits>

#include "platform/host/machine/host_source.h"
#include "platform/testing/run_outcomes.h"

class RunWatch : public HostSource {
public:
    // Far beyond any real stretch of work between two clock movements.
    static const long kSafePointsWithoutTime = 20000000;

    void addWaits(WaitSet&) override {}
    void service(int64_t nowMicros) override {
        if (nowMicros != lastMicros_) {
            lastMicros_ = nowMicros;
            stillCount_ = 0;
        } else if (++stillCount_ > kSafePointsWithoutTime) {
            stillCount_ = 0;
            throw RunTimedOut{"the program kept running without letting virtual time pass"};
        }
    }
    int64_t nextDeadline() override { return INT64_MAX; }

private:
    int64_t lastMicros_ = INT64_MIN;
    long stillCount_ = 0;
};

#endif
