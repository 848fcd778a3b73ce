// What a caller does in a whole call, step by step: waits until the bytes received show a
// text, then types; or hangs up. The same steps drive a call on every build the tests
// compare, so that each gets the same caller bytes at the same points of the call.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_CALLER_STEPS_H
#define TOLVEK_TESTS_SUPPORT_E2E_CALLER_STEPS_H

#include <string>
#include <vector>

#include "tests/support/e2e/line_caller.h"

struct CallerStep {
    std::string waitFor;
    std::string type;
    bool hangUp = false;
};
CallerStep callerTypes(const std::string& waitFor, const std::string& type);
CallerStep callerHangsUp(const std::string& waitFor);

// Plays the steps (a step whose text never comes ends the play), then reads what the gate
// still sends until it hangs up. Each wait is bounded by boundSeconds.
void playCaller(Caller& caller, const std::vector<CallerStep>& steps, double boundSeconds = 40);

#endif
