#include "platform/host/machine/host_clock.h"

#include <poll.h>
#include <signal.h>

#include <sys/time.h>
#include <time.h>

#include <climits>

#include "platform/host/machine/exit_signals.h"

// A host without the coarse clock gets the precise one in its place.
HostClock::HostClock() {
    struct timespec res;
    hasCoarse_ = clock_getres(CLOCK_REALTIME_COARSE, &res) == 0;
}

int64_t HostClock::nowMicros() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

int64_t HostClock::coarseMicros() {
    struct timespec ts;
    if (!hasCoarse_) return nowMicros();
    clock_gettime(CLOCK_REALTIME_COARSE, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int32_t HostClock::utcOffsetSeconds(int64_t micros) {
    int64_t second = micros / 1000000;
    if (second != offsetForSecond_) {
        time_t t = time_t(second);
        struct tm local;
        localtime_r(&t, &local);
        offset_ = int32_t(local.tm_gmtoff);
        offsetForSecond_ = second;
    }
    return offset_;
}

// Rounded up to whole milliseconds so that a wait never ends just short of its tick. A
// signal (EINTR) ends the wait early; the caller's safe point looks at it. The exit signals
// are held back from the look at the flag until ppoll() sleeps: a signal that came after
// the safe point's own look would otherwise be noticed only when something else ends the
// wait, and a wait with nothing due has no end but input.
void HostClock::idleUntil(int64_t deadlineMicros, WaitSet& waits) {
    struct timespec limit;
    struct timespec* timeout = nullptr;
    if (deadlineMicros != INT64_MAX) {
        int64_t now = nowMicros();
        int64_t wait = deadlineMicros > now ? deadlineMicros - now : 0;  // a time long past too
        int64_t ms = (wait + 999) / 1000;
        limit.tv_sec = time_t(ms / 1000);
        limit.tv_nsec = long(ms % 1000) * 1000000;
        timeout = &limit;
    }
    sigset_t before;
    blockExitSignals(&before);
    if (!exitSignalPending()) ppoll(waits.descriptors(), nfds_t(waits.count()), timeout, &before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}
