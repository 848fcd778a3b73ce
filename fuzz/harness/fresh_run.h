// One whole program run per fuzz input, each on a new test machine and with the program as it
// was when the process started. The program keeps its state in program-wide variables, as a
// DOS program does; in the fuzzing build they all lie in two sections of their own (see
// program_state.h), which are copied at the first run and put back before every later one.
// The program's exit is caught by the test machine, so nothing forks.
#ifndef TOLVEK_FUZZ_FRESH_RUN_H
#define TOLVEK_FUZZ_FRESH_RUN_H

#include <functional>

// Runs body with the program's state as at start. body returns normally when every
// invariant held and calls fuzzFail() when one did not; a crash, a sanitizer report or
// fuzzFail aborts the process, which makes libFuzzer keep the input.
void runFresh(const std::function<void()>& body);

// Reports a broken invariant (printf-style) and ends the run as a finding.
[[noreturn]] void fuzzFail(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
