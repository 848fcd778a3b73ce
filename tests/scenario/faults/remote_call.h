// The whole remote call the fault tests break: an ANSI caller on COM2 at a password gate
// (SESAME) who types the password at the prompt, with the gate's files from the test support.
#ifndef TOLVEK_TESTS_SCENARIO_FAULTS_REMOTE_CALL_H
#define TOLVEK_TESTS_SCENARIO_FAULTS_REMOTE_CALL_H

#include <stddef.h>

#include <functional>
#include <string>

#include "platform/testing/test_machine.h"
#include "tests/scenario/faults/forked_call.h"
#include "tests/support/program/gate_files.h"

extern const char kPasswordPrompt[];
extern const char kProceedMessage[];

struct RemoteCall {
    TestMachine machine;
    ConfigFile config;
    DropFile dropFile;
    CallOutcome outcome;

    RemoteCall();
    TestLine& line() { return machine.line(2); }
    // The caller answers the password prompt with `typed`.
    void answerPrompt(const std::string& typed);
    // DCD drops once the caller has received `bytes` bytes.
    void dropCarrierAfter(size_t bytes);
    // Writes the files, runs the program, fills in and returns the outcome.
    CallOutcome run();
};

#endif
