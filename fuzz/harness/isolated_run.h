// One whole program run per fuzz input, in a child process of its own: the program keeps its
// state in program-wide variables, as a DOS program does, so no run may see another's. The
// child's coverage is added to the fuzzer's own counters before the parent goes on, so the
// fuzzer is still guided by what the program did.
#ifndef TOLVEK_FUZZ_ISOLATED_RUN_H
#define TOLVEK_FUZZ_ISOLATED_RUN_H

#include <functional>

// Runs body in a child process. body returns normally when every invariant held and calls
// fuzzFail() when one did not; a crash, a sanitizer report or fuzzFail in the child aborts
// the parent, which makes libFuzzer keep the input.
void runIsolated(const std::function<void()>& body);

// Reports a broken invariant (printf-style) and ends the run as a finding.
[[noreturn]] void fuzzFail(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
