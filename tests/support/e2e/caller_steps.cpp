/*
 * Builds a caller's steps and plays them in order against a Caller.
 */
#include "tests/support/e2e/caller_steps.h"

CallerStep callerTypes(const std::string& waitFor, const std::string& type) {
    return {waitFor, type, false};
}

CallerStep callerHangsUp(const std::string& waitFor) { return {waitFor, "", true}; }

void playCaller(Caller& caller, const std::vector<CallerStep>& steps, double boundSeconds) {
    for (const CallerStep& step : steps) {
        // An empty waitFor acts at once.
        if (!step.waitFor.empty() && !caller.waitFor(step.waitFor, boundSeconds)) break;
        if (step.hangUp) {
            caller.hangUp();
            // The line is closed, so there is nothing left to read to the end.
            return;
        }
        caller.type(step.type);
    }
    caller.readToEnd(boundSeconds);
}
