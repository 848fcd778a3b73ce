// Many whole calls from one test: each call runs on a fresh test machine in a child process
// (the program keeps its state in program-wide variables, so one process holds one run), and
// hands back what the test asserts on.
#ifndef TOLVEK_TESTS_SCENARIO_FAULTS_FORKED_CALL_H
#define TOLVEK_TESTS_SCENARIO_FAULTS_FORKED_CALL_H

#include <stddef.h>

#include <functional>

// What a call showed: fixed-size, so that it crosses the process boundary as bytes.
struct CallOutcome {
    int exitCode = -1;  // 0-255, TestMachine::kReturned when still running at the limit
    bool lostCarrierShown = false;
    bool returningSent = false;  // the caller was sent "Returning to"
    size_t sent = 0;             // bytes the caller received in all
    size_t sentAtDrop = 0;       // ... when the carrier was dropped
    size_t sentWhenNoticed = 0;  // ... when "Lost Carrier!" appeared on the local screen
    bool died = false;           // the child crashed instead of reporting
};

CallOutcome runForked(const std::function<CallOutcome()>& call);

#endif
