/*
 * Scripts a remote call as reactions to what the screen shows and the caller receives, then runs
 * the program once. The constructor and the two script methods only register these reactions, so
 * they must be called before run(). The reactions write into outcome while the program runs, and
 * run() adds the totals at the end.
 */
#include "tests/scenario/faults/remote_call.h"

const char kPasswordPrompt[] = "Please enter password: ";
const char kProceedMessage[] = "Welcome to the door.";

RemoteCall::RemoteCall() {
    config.mode(2);
    dropFile.remote(2);
    machine.attachLine(2);
    machine.whenScreenShows("Lost Carrier!", [this]() {
        outcome.lostCarrierShown = true;
        outcome.sentWhenNoticed = line().received().size();
    });
}

void RemoteCall::answerPrompt(const std::string& typed) {
    TestLine& caller = line();
    machine.when(callerReceived(caller, kPasswordPrompt),
                 [&caller, typed]() { caller.send(typed); });
}

void RemoteCall::dropCarrierAfter(size_t bytes) {
    TestLine& caller = line();
    // The program may send several bytes between two checks, so the test is "at least", and the
    // count really reached is recorded. With 0 the condition holds from the start.
    machine.when([&caller, bytes]() { return caller.received().size() >= bytes; },
                 [this, &caller]() {
                     outcome.sentAtDrop = caller.received().size();
                     caller.setDcd(false);
                 });
}

CallOutcome RemoteCall::run() {
    machine.writeFile("TOLVEK.CNF", config.text());
    machine.writeFile("BBS/DOOR.SYS", dropFile.text());
    machine.writeFile("NOTICE.TXT", "Welcome, caller.\r\nThe door is behind this gate.\r\n");
    outcome.exitCode = machine.runMain({});
    outcome.sent = line().received().size();
    outcome.returningSent = line().received().find("Returning to") != std::string::npos;
    return outcome;
}
