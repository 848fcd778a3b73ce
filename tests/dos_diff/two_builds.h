// One whole call run on both builds of the gate: the Linux binary on the emulated PC, and
// TOLVEK.COM in a headless DOSBox. Each run gets a drive C: of its own filled the same way,
// the same operator keys, and gives back what the comparison needs: the exit code, the
// final local screen as text, the files the run left.
#ifndef TOLVEK_TESTS_DOS_DIFF_TWO_BUILDS_H
#define TOLVEK_TESTS_DOS_DIFF_TWO_BUILDS_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/e2e/call_outcome.h"
#include "tests/support/e2e/caller_steps.h"
#include "tests/support/e2e/remote_call.h"

// An operator key as the keyboard BIOS hands it out, or a pause before the next one, or a
// wait until the local screen shows a text (the operator answers a prompt once it is there).
struct ScriptKey {
    uint8_t character;
    uint8_t scan;
    int pauseTicks;       // when not 0: no key, a pause of that many timer ticks
    std::string waitFor;  // when not empty: no key, a wait for this text on the screen
};

std::vector<ScriptKey> typed(const std::string& text);  // each character with its scan code
ScriptKey functionKey(int n);                           // F1 to F10
ScriptKey scanKey(uint8_t scan);                        // Home, End, the arrows...
ScriptKey pause(int ticks);
ScriptKey waitFor(const std::string& text);  // text in code page 437, at most 255 bytes
// A wait for the prompt, then its answer typed.
std::vector<ScriptKey> answer(const std::string& prompt, const std::string& text);
std::vector<ScriptKey> operator+(std::vector<ScriptKey> a, const std::vector<ScriptKey>& b);

// A call: the operator's keys, and for a remote call (DOOR.SYS on COM2) the caller's steps.
struct CallScript {
    CallScript(std::vector<ScriptKey> operatorKeys = {}) : keys(std::move(operatorKeys)) {}
    CallScript(std::initializer_list<ScriptKey> operatorKeys) : keys(operatorKeys) {}
    std::vector<ScriptKey> keys;
    // What the DOS side runs in place of the gate under the key player, when not empty: a
    // helper program's command line.
    std::string dosCommand;
    bool remote = false;
    std::vector<CallerStep> caller;  // what the caller on COM2 does
};

// Empty when DOSBox can run the calls, else why not.
std::string dosBoxMissing();

// A remote call on COM2 with the caller's steps and the operator's keys.
CallScript remoteCall(std::vector<CallerStep> caller, std::vector<ScriptKey> keys = {});

CallOutcome runOnLinux(const DriveSetup& setup, const CallScript& script);
// A host program on the emulated PC in place of the gate, drive C: its working directory.
CallOutcome runProgramOnLinux(const DriveSetup& setup, const std::string& program,
                              const std::vector<std::string>& args);
CallOutcome runInDosBox(const DriveSetup& setup, const CallScript& script);

#endif
