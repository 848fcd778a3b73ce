#include "platform/testing/virtual_clock.h"

#include "platform/testing/run_outcomes.h"

// Nothing on the test machine has host descriptors that matter; a wait is a jump.
void VirtualClock::idleUntil(int64_t deadlineMicros, WaitSet&) {
    idleWaits_++;
    if (deadlineMicros > limit_) {
        now_ = limit_;
        throw RunTimedOut{"virtual time reached the run's limit"};
    }
    if (deadlineMicros > now_) now_ = deadlineMicros;
    if (duringWait_) duringWait_();
}
