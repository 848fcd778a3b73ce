// readKey in a remote session: the caller's bytes first, and a hang-up at a prompt.
#include <gtest/gtest.h>

#include "gate/gate_config.h"
#include "serial/rx_ring.h"
#include "session/input_dispatch.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/time_limits.h"
#include "term/delays.h"
#include "tests/support/program/gate_fixture.h"

namespace {

class RemoteKeys : public GateFixture {
protected:
    RemoteKeys() {
        dropFile.remote(2).ansi(false);
        caller(2);
    }
    // Session start as the gate flow does it, then body.
    int runSession(std::function<void()> body) {
        return runWithFiles([body] {
            readConfigHead("TOLVEK.CNF");
            startSession();
            body();
        });
    }
    // Lets the caller's bytes reach the receive ring without taking any: a few bytes wait
    // in the UART's FIFO for its time-out, so ticks have to pass.
    void waitForCallerBytes() {
        for (int i = 0; i < 100 && (machine.line(2).pendingInput() > 0 || comEmpty()); i++)
            delayTicks(1);
        delayTicks(1);
    }
    // The next result other than 0, polling as the input routines do (bounded).
    static int16_t nextKey() {
        for (int i = 0; i < 100000; i++) {
            int16_t k = readKey();
            if (k != 0) return k;
        }
        return 0;
    }
};

TEST_F(RemoteKeys, CallerBytesComeBackWithTheCaseRule) {
    std::vector<int16_t> got;
    runSession([&] {
        machine.line(2).send(std::string("qZ\xe9\x1b", 4));
        for (int i = 0; i < 4; i++) got.push_back(nextKey());
    });
    EXPECT_EQ(got, (std::vector<int16_t>{'Q', 'Z', 0xE9, 27}));
}

// A node that could not run for a while (stopped, its machine frozen) while the caller
// typed goes on with the clock long past the inactivity limit; the caller's keys came in
// time and wait in the ring, and they are the answer, not inactivity.
TEST_F(RemoteKeys, BytesWaitingInTheRingAreNoInactivityWhateverTheClockSays) {
    bool alive = false;
    int16_t key = 0;
    int code = runSession([&] {
        lastActivity = dosTime();
        machine.line(2).send("y");
        waitForCallerBytes();
        machine.advanceSeconds(600);
        checkIdle();
        alive = true;
        key = readKey();
    });
    EXPECT_TRUE(alive) << withoutEscapes(callerSaw());
    EXPECT_EQ(key, 'Y');
    EXPECT_EQ(code, +TestMachine::kReturned);
}

TEST_F(RemoteKeys, AZeroByteFromTheCallerGivesNothing) {
    std::vector<int16_t> got;
    runSession([&] {
        machine.line(2).send(std::string("\0a", 2));
        waitForCallerBytes();
        got.push_back(readKey());
        got.push_back(nextKey());
    });
    EXPECT_EQ(got, (std::vector<int16_t>{0, 'A'}));
}

TEST_F(RemoteKeys, OperatorKeysWaitWhileCallerBytesWait) {
    std::vector<int16_t> got;
    size_t keysWhileRingFull = 0;
    runSession([&] {
        machine.line(2).send("ab");
        waitForCallerBytes();
        machine.pressScan(0x47);  // Home
        got.push_back(nextKey());
        keysWhileRingFull = machine.keysWaiting();
        got.push_back(nextKey());
        got.push_back(nextKey());
    });
    EXPECT_EQ(got, (std::vector<int16_t>{'A', 'B', -2}));
    EXPECT_EQ(keysWhileRingFull, 1u);
}

TEST_F(RemoteKeys, HangingUpAtAPromptEndsTheSessionThroughLostCarrier) {
    machine.at(10, [this] { machine.line(2).setDcd(false); });
    EXPECT_EQ(runGate(), 0);
    std::string s = screen();
    EXPECT_NE(s.find("Lost Carrier!"), std::string::npos) << s;
    EXPECT_EQ(s.find("No Response In 4 Minutes!"), std::string::npos) << s;
    EXPECT_EQ(s.find("Returning to"), std::string::npos) << s;
}

}  // namespace
