// Idle cost of the host machine: a program polling the keyboard status (int 16h 01h) with
// no key coming, as the gate does at every prompt, on the production clock for 5 seconds.
// Prints the CPU time the process used per second of wall time.
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <memory>

#include "platform/host/console/headless_console.h"
#include "platform/host/machine/host_clock.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

namespace {

const double kSeconds = 5.0;
enum : uint8_t { KEYBOARD = 0x16, KEY_STATUS = 0x01 };

double wallSeconds() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs in a child process of its own, so that its CPU time is its alone; the number of
// polls goes back through reportFd.
[[noreturn]] void pollKeyboard(int reportFd) {
    Machine pc(std::make_unique<HostClock>());
    NoConsole console;
    pc.setConsoleBackend(&console);
    double end = wallSeconds() + kSeconds;
    long count = 0;
    while (wallSeconds() < end) {
        REGS r = {};
        r.h.ah = KEY_STATUS;
        pcInt(KEYBOARD, &r);
        count++;
    }
    if (write(reportFd, &count, sizeof count) != sizeof count) _exit(1);
    _exit(0);
}

}  // namespace

int main() {
    int report[2];
    if (pipe(report) != 0) return 1;
    double start = wallSeconds();
    pid_t child = fork();
    if (child == 0) pollKeyboard(report[1]);
    close(report[1]);
    long polls = 0;
    if (read(report[0], &polls, sizeof polls) != sizeof polls) polls = 0;
    int status = 0;
    struct rusage usage;
    wait4(child, &status, 0, &usage);
    double wall = wallSeconds() - start;
    double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    printf("idle keyboard poll CPU: %.2f %% of one core — int 16h 01h polled for %.0f s "
           "on the host clock with no key, CPU from wait4 rusage over wall time\n",
           100.0 * cpu / wall, kSeconds);
    printf("idle keyboard polls: %.0f per second — the same run: once idle, each call blocks "
           "in poll() until input or the next timer tick\n",
           double(polls) / wall);
    return 0;
}
