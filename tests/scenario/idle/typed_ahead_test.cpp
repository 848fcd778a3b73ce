// Bytes the caller typed ahead wait in the program's own receive ring, where the machine
// cannot see them. Taking them must cost no idle wait: the program reads the clock and the
// modem status on its way through each byte, and neither is a wait. A caller who then sits
// silent at the prompt costs the machine a few polls a tick.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"

namespace {

const char PROMPT[] = "Please enter password: ";
const char WRONG[] = " Wrong Password! ";
const double TICK = 65536.0 / 1193180.0;  // one BIOS timer tick in seconds

class TypedAhead : public GateFixture {
protected:
    // On a serial port the bytes typed ahead are all in the receive ring at once; on a socket
    // a burst comes in at the line's rate.
    TypedAhead() {
        config.mode(2);  // password SESAME: a six-place field
        dropFile.remote(2);
        TestLineOptions serialPort;
        serialPort.serialPort = true;
        machine.attachLine(2, serialPort);
    }
    TestLine& line() { return machine.line(2); }
};

// Two hundred bytes and Enter, almost all of them past the field's end, so that nothing is
// echoed for them: before Enter is answered every one has been read from the ring.
TEST_F(TypedAhead, TwoHundredBytesIntoThePasswordFieldAreTakenWithoutWaiting) {
    double typedAt = -1, answeredAt = -1;
    machine.when(callerReceived(line(), PROMPT), [&] {
        typedAt = machine.secondsSinceStart();
        line().send(std::string(200, 'z') + "\r");
    });
    machine.when(callerReceived(line(), WRONG), [&] {
        answeredAt = machine.secondsSinceStart();
        line().setDcd(false);
    });
    EXPECT_EQ(runGate(), 0);  // the caller hung up after the answer
    ASSERT_GE(answeredAt, 0) << withoutEscapes(callerSaw());
    EXPECT_THAT(withoutEscapes(callerSaw()),
                ::testing::HasSubstr(std::string(PROMPT) + "      ......"));
    EXPECT_LT(answeredAt - typedAt, TICK);  // a wait per byte would be 200 ticks and more
}

int keyStatusPolls(const std::vector<IntCall>& calls) {
    int n = 0;
    for (const IntCall& c : calls)
        if (c.vector == 0x16 && (c.ax >> 8) == 0x01) n++;
    return n;
}

TEST_F(TypedAhead, ASilentCallerAtThePromptCostsAFewPollsATick) {
    const double quiet = 60;
    int polls = -1;
    machine.when(callerReceived(line(), PROMPT), [&] {
        machine.clearTraces();
        double from = machine.secondsSinceStart();
        machine.at(from + quiet, [&] {
            polls = keyStatusPolls(machine.intCalls());
            line().setDcd(false);
        });
    });
    EXPECT_EQ(runGate(), 0);
    ASSERT_GE(polls, 0);
    EXPECT_GT(polls, 0);
    EXPECT_LT(polls, 4 * quiet / TICK);
}

}  // namespace
