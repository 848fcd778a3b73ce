/*
 * Runs a body in a forked child and turns a signal or a nonzero exit there into an abort of the
 * parent. The shared counter block is mapped and cleared before the fork, filled by the child on
 * its way out, and added to the parent's counters before the exit status is judged. So a run that
 * breaks an invariant still passes on its coverage.
 */
#include "fuzz/harness/isolated_run.h"

#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// The inline 8-bit coverage counters of every instrumented object, laid out by the linker.
extern "C" uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern "C" uint8_t __stop___sancov_cntrs[] __attribute__((weak));

namespace {

const int kInvariantBroken = 71;  // the child's exit status for fuzzFail

size_t counterBytes() {
    // The symbols are weak, so in a build without such counters both are null and the size is 0.
    if (!__start___sancov_cntrs || !__stop___sancov_cntrs) return 0;
    return static_cast<size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
}

// A page-rounded shared block the child copies its counters into.
uint8_t* sharedCounters(size_t size) {
    static uint8_t* block = nullptr;
    if (!block && size) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            perror("mmap");
            abort();
        }
        block = static_cast<uint8_t*>(p);
    }
    return block;
}

[[noreturn]] void childEnd(int status) {
    size_t n = counterBytes();
    if (n) memcpy(sharedCounters(n), __start___sancov_cntrs, n);
    _exit(status);
}

void mergeCounters() {
    size_t n = counterBytes();
    uint8_t* child = sharedCounters(n);
    for (size_t i = 0; i < n; i++) {
        // Held at 255: in a byte 200 + 100 would wrap to 44, and 255 + 1 to 0, as if never
        // reached.
        unsigned sum = __start___sancov_cntrs[i] + child[i];
        __start___sancov_cntrs[i] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
    }
}

bool inChild = false;

}  // namespace

void fuzzFail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fprintf(stderr, "invariant broken: ");
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    if (inChild) childEnd(kInvariantBroken);
    abort();
}

void runIsolated(const std::function<void()>& body) {
    size_t n = counterBytes();
    uint8_t* child = sharedCounters(n);
    // The block is reused by every run. A child killed by a signal copies nothing, and without
    // this the previous run's counts would be added again.
    if (n) memset(child, 0, n);
    fflush(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        abort();
    }
    if (pid == 0) {
        inChild = true;
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // a parent that times out takes the child along
        body();
        // Without this the child would return into the caller's code and carry on as a second
        // parent.
        childEnd(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    mergeCounters();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    if (WIFSIGNALED(status))
        fprintf(stderr, "the program's run died of signal %d\n", WTERMSIG(status));
    else
        fprintf(stderr, "the program's run ended with status %d\n", WEXITSTATUS(status));
    abort();
}
