// Seconds on the monotonic clock, for the end-to-end drivers' bounds on how long they wait.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_MONOTONIC_SECONDS_H
#define TOLVEK_TESTS_SUPPORT_E2E_MONOTONIC_SECONDS_H

#include <time.h>

inline double monotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

#endif
