// Polled transmit with the carrier check once per call, the bounded CTS and THRE waits, and
// the modem-line routines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "serial/transmit.h"
#include "serial_fixture.h"

using ::testing::HasSubstr;

namespace {

struct SendCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they work on
    // the port that the test has opened.
    void (*send)();
    std::string wire;
};

// The expected block is built with an explicit length, because a std::string made from a bare
// literal would stop at the NUL and hold just "a". The cancel sequence is five CAN characters
// (18h) followed by five backspaces.
const SendCase kSends[] = {
    {"Byte", [] { comPutByte('A'); }, "A"},
    {"String", [] { comPutString("Hello\r\n"); }, "Hello\r\n"},
    {"EmptyString", [] { comPutString(""); }, ""},
    {"BlockKeepsNuls", [] { comPutBlock((const uint8_t*)"a\0b", 3); }, std::string("a\0b", 3)},
    {"EmptyBlock", [] { comPutBlock((const uint8_t*)"x", 0); }, ""},
    {"Cancel", [] { comSendCancel(); }, "\x18\x18\x18\x18\x18\b\b\b\b\b"},
};

class Send : public ::testing::TestWithParam<SendCase> {};

TEST_P(Send, ReachesTheCallerWithCarrier) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    int code = m.run([&] {
        openPort();
        GetParam().send();
    });
    // kReturned means that the lambda ran to its end. A session that ends itself over a lost
    // carrier gives 0 in its place.
    EXPECT_EQ(code, TestMachine::kReturned);
    EXPECT_EQ(caller.received(), GetParam().wire);
}

// Without a carrier nothing is written, even an empty string ends the session.
TEST_P(Send, WithoutCarrierSendsNothingAndEndsTheSession) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    caller.setDcd(false);
    int code = m.run([&] {
        openPort();
        GetParam().send();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(caller.received(), "");
    EXPECT_THAT(m.screenText(), HasSubstr("Lost Carrier!"));
}

// The carrier is off here too, but the port was never opened. A normal return therefore shows that
// a routine looks at the open flag before the carrier; the other order would end a local session
// at its first output.
TEST_P(Send, ClosedPortReturnsAtOnce) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    caller.setDcd(false);
    size_t before = 0, after = 0;
    int code = m.run([&] {
        before = m.portWrites().size();
        GetParam().send();
        after = m.portWrites().size();
    });
    EXPECT_EQ(code, TestMachine::kReturned);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Routines, Send, ::testing::ValuesIn(kSends),
                         [](const auto& info) { return std::string(info.param.name); });

// The carrier is tested once per call: the string in progress is finished, the next call
// notices.
TEST(Transmit, CarrierLostMidStringEndsTheSessionAtTheNextCall) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    // The trigger fires on what the caller has received, so the carrier drops while the first
    // comPutString is still in its loop, whatever the timing.
    m.when(callerReceived(caller, "The rest"), [&] { caller.setDcd(false); });
    bool secondReturned = false;
    int code = m.run([&] {
        openPort();
        comPutString("The rest of this line still goes out.\r\n");
        comPutString("This one does not.");
        // Reached only if the second call returns. The session ends inside that call, so the flag
        // stays false.
        secondReturned = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(secondReturned);
    EXPECT_EQ(caller.received(), "The rest of this line still goes out.\r\n");
}

TEST(Transmit, WaitsForClearToSend) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    caller.setCts(false);
    m.at(10.0, [&] { caller.setCts(true); });
    std::string beforeCts;
    // Looks at the wire shortly before CTS comes on at 10.0, while comPutString is still waiting.
    // The text must turn up only after that.
    m.at(9.0, [&] { beforeCts = caller.received(); });
    int code = m.run([&] {
        openPort();
        comPutString("held");
    });
    EXPECT_EQ(code, TestMachine::kReturned);
    EXPECT_EQ(beforeCts, "");
    EXPECT_EQ(caller.received(), "held");
}

// A modem that never raises CTS would hold the node forever: the call is taken as lost.
TEST(Transmit, ClearToSendThatNeverComesEndsTheSessionAsALostCarrier) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    caller.setCts(false);
    int code = m.run([&] {
        openPort();
        comPutString("never");
    });
    // The same code and message as a real loss of carrier, although DCD never dropped: the bounded
    // wait for CTS takes the same way out.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(caller.received(), "");
    EXPECT_THAT(m.screenText(), HasSubstr("Lost Carrier!"));
    EXPECT_TRUE(caller.dtr());
}

TEST(ModemLines, DtrAndRtsFollowTheirRoutines) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    // Each variable starts as the opposite of what is expected, so a reading that was never taken
    // fails the test. The "off" pair holds the line's state after the routine was called with 0.
    bool dtrOff = true, rtsOff = true, dtrOn = false, rtsOn = false;
    m.run([&] {
        openPort();
        // The open has already raised both lines, so dropping them first and raising them
        // afterwards makes each call a visible change.
        comSetDtr(0);
        dtrOff = caller.dtr();
        comSetRts(0);
        rtsOff = caller.rts();
        comSetDtr(1);
        dtrOn = caller.dtr();
        comSetRts(1);
        rtsOn = caller.rts();
    });
    EXPECT_FALSE(dtrOff);
    EXPECT_FALSE(rtsOff);
    EXPECT_TRUE(dtrOn);
    EXPECT_TRUE(rtsOn);
}

TEST(ModemLines, CarrierAndRingAreRead) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    // These also start opposite to the expected results. An attached line has its carrier on and
    // its ring indicator off until the test changes them.
    int16_t carrierOn = 0, carrierOff = 1, idle = 1, ringing = 0;
    m.run([&] {
        openPort();
        carrierOn = comCarrier();
        idle = comRinging();
        caller.setRi(true);
        ringing = comRinging();
        caller.setDcd(false);
        carrierOff = comCarrier();
    });
    EXPECT_EQ(carrierOn, 1);
    EXPECT_EQ(idle, 0);
    EXPECT_EQ(ringing, 1);
    EXPECT_EQ(carrierOff, 0);
}

}  // namespace
