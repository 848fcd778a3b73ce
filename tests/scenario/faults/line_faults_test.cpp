// Faults on the caller's line and in memory: CTS held low (the bounded wait ends the call),
// CTS low for a while and then back (the call goes on), memory refused for the receive ring
// (the port is not opened) and for the text display's read buffer (the text is read without
// it, all of it).
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/scenario/faults/remote_call.h"
#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const int PROCEED = 157, DENIED_OR_LOST = 0, START_ERROR = 1;
const char kText[] = "Welcome, caller.\r\nThe door is behind this gate.\r\n";

TEST(CtsHeldLow, FromTheStartTheBoundedWaitEndsTheCallAsLost) {
    RemoteCall call;
    call.answerPrompt("sesame\r");
    call.line().setCts(false);
    CallOutcome out = call.run();
    EXPECT_EQ(out.exitCode, DENIED_OR_LOST);
    EXPECT_TRUE(out.lostCarrierShown);
    EXPECT_EQ(out.sent, 0u);
}

TEST(CtsHeldLow, AtThePromptTheCallerTypingEndsTheCallAsLost) {
    RemoteCall call;
    TestLine& caller = call.line();
    call.machine.when(callerReceived(caller, kPasswordPrompt), [&caller]() {
        caller.setCts(false);
        caller.send("sesame\r");
    });
    CallOutcome out = call.run();
    EXPECT_EQ(out.exitCode, DENIED_OR_LOST);
    EXPECT_TRUE(out.lostCarrierShown);
    EXPECT_THAT(caller.received(), Not(HasSubstr(kProceedMessage)));
}

TEST(CtsHeldLow, ForTenSecondsThenRaisedTheCallGoesOn) {
    RemoteCall call;
    TestLine& caller = call.line();
    TestMachine& machine = call.machine;
    call.machine.when(callerReceived(caller, kPasswordPrompt), [&]() {
        caller.setCts(false);
        caller.send("sesame\r");
        double now = machine.secondsSinceStart();
        machine.at(now + 10, [&caller]() { caller.setCts(true); });
    });
    CallOutcome out = call.run();
    EXPECT_EQ(out.exitCode, PROCEED);
    EXPECT_FALSE(out.lostCarrierShown);
    EXPECT_THAT(caller.received(), HasSubstr(kProceedMessage));
}

class MemoryRefused : public GateFixture {
protected:
    void SetUp() override { textBody = kText; }
};

// A remote call asks for two blocks: the receive ring at session start, then the read buffer.
TEST_F(MemoryRefused, ForTheRingThePortIsNotOpenedAndTheCallEndsWithStartError) {
    dropFile.remote(2);
    caller(2);
    machine.failAllocation(1);
    EXPECT_EQ(runGate(), START_ERROR);
    EXPECT_THAT(screen(), HasSubstr("Cannot Open Communications Port!"));
    EXPECT_THAT(screen(), HasSubstr("Returning to Tolvek Test BBS."));
    EXPECT_EQ(callerSaw(), "");
}

TEST_F(MemoryRefused, ForTheReadBufferTheWholeTextIsShownAllTheSame) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    machine.whenScreenShows("Any Key", [&line]() { line.send("x"); });
    machine.failAllocation(2);
    EXPECT_EQ(runGate(), PROCEED);
    EXPECT_THAT(withoutEscapes(callerSaw()), HasSubstr(kText));
    EXPECT_THAT(screen(), HasSubstr("The door is behind this gate."));
}

TEST_F(MemoryRefused, ForTheReadBufferOfALocalCallTheTextIsShownAllTheSame) {
    machine.whenScreenShows("Any Key", [this]() { machine.pressKey('x'); });
    machine.failAllocation(1);
    EXPECT_EQ(runGate(), PROCEED);
    EXPECT_THAT(screen(), HasSubstr("The door is behind this gate."));
}

}  // namespace
