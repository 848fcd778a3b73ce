// Wall time and a process's CPU time, for the figures of the benchmark programs.
#ifndef TOLVEK_BENCH_PROCESS_CLOCK_H
#define TOLVEK_BENCH_PROCESS_CLOCK_H

#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/e2e/monotonic_seconds.h"

// Seconds on the monotonic clock.
inline double seconds() { return monotonicSeconds(); }

// User and system CPU of a process so far, in clock ticks (fields 14 and 15 of its stat).
inline long cpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 1; i <= 15 && in >> field; i++) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// CPU ticks over a stretch of wall time, as a share of one core.
inline double coreShare(long ticks, double wallSeconds) {
    return ticks / (double)sysconf(_SC_CLK_TCK) / wallSeconds;
}

#endif
