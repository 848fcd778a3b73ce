/*
 * Keeps timed and conditional actions in two lists and runs each action once; service handles due
 * times first, then conditions, so a timed action can satisfy a condition in the same pass.
 */
#include "platform/testing/test_script.h"

#include <climits>

void TestScript::at(int64_t micros, std::function<void()> action) {
    timed_.push_back(Timed{micros, std::move(action), false});
}

void TestScript::when(std::function<bool()> condition, std::function<void()> action) {
    conditional_.push_back(Conditional{std::move(condition), std::move(action), false});
}

void TestScript::service(int64_t nowMicros) {
    runDueTimed(nowMicros);
    runMetConditions();
}

// Earliest first; an action may add more, so the list is searched afresh each time.
void TestScript::runDueTimed(int64_t nowMicros) {
    for (;;) {
        Timed* next = nullptr;
        for (Timed& t : timed_)
            if (!t.done && t.micros <= nowMicros && (!next || t.micros < next->micros)) next = &t;
        if (!next) return;
        next->done = true;
        // Copied because the action may call at(), and the growing vector would move the entry
        // being run.
        std::function<void()> action = next->action;
        action();
    }
}

void TestScript::runMetConditions() {
    // Indexed rather than iterated, since actions may append; new entries are checked in this same
    // pass.
    for (size_t i = 0; i < conditional_.size(); i++) {
        if (conditional_[i].done || !conditional_[i].condition()) continue;
        conditional_[i].done = true;
        std::function<void()> action = conditional_[i].action;
        action();
    }
}

int64_t TestScript::nextDeadline() {
    // Stays at this value when no timed action is left; conditions have no deadline.
    int64_t next = INT64_MAX;
    for (const Timed& t : timed_)
        if (!t.done && t.micros < next) next = t.micros;
    return next;
}
