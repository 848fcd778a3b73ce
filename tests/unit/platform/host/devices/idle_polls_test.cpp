// Which register reads tell the machine that the program is waiting on the line: a CTS wait
// with CTS low, a THRE wait while a character is on the wire, a receiver read that finds
// nothing. The reads a driver makes on its way through work (the carrier check before each
// byte, LSR finding THRE set, taking received bytes) must not, or the machine would sleep
// while the program has bytes to handle.
#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/platform/host/devices/port_script.h"

namespace {

// 38400 bit/s, 8N1, FIFOs on: a character takes 260 us.
const std::vector<Step> k38400Fifo = {W(UART_LCR, UART_LCR_DLAB), W(UART_DLL, 3), W(UART_DLM, 0),
                                      W(UART_LCR, 0x03), W(UART_FCR, UART_FCR_ENABLE)};
const int kReads = 10;

struct IdleCase {
    const char* name;
    bool paced;
    std::function<void(PortRig&)> setUp;
    uint16_t polled;
    bool waiting;  // the repeated reads count as idle polls
};
void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }

void ctsLow(PortRig& rig) {
    rig.caller.lines.cts = false;
    rig.inb(UART_MSR);  // the change itself (DCTS) is news, not a wait
}
void twoBytesOut(PortRig& rig) {
    rig.outb(UART_THR, 'a');  // straight into the shift register
    rig.outb(UART_THR, 'b');  // waits in the FIFO: THRE clear
}
void oneByteInBelowTheTrigger(PortRig& rig) {
    rig.run(
        {W(UART_FCR, UART_FCR_ENABLE | UART_FCR_TRIGGER_14), CallerSends("x"), PassMicros(260)});
    twoBytesOut(rig);
}
// They come in at the line's rate: all ten are in after ten character times.
void tenBytesIn(PortRig& rig) { rig.run({CallerSends("0123456789"), PassMicros(10 * 260)}); }
void nothing(PortRig&) {}

class IdlePolls : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdlePolls, RepeatedReadsCountOnlyWhenTheProgramWaits) {
    const IdleCase& c = GetParam();
    PortRig rig(true, c.paced);
    rig.run(k38400Fifo);
    c.setUp(rig);
    rig.idlePolls = 0;
    for (int i = 0; i < kReads; i++) rig.inb(c.polled);
    if (c.waiting) EXPECT_GE(rig.idlePolls, kReads - 1);  // the first read may still be news
    else EXPECT_EQ(rig.idlePolls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, IdlePolls,
    ::testing::Values(
        IdleCase{"CarrierCheckWithCtsAndDcdOn", false, nothing, UART_MSR, false},
        IdleCase{"CarrierCheckWhileReceivedBytesWait", false, tenBytesIn, UART_MSR, false},
        IdleCase{"CtsWaitWithCtsLow", false, ctsLow, UART_MSR, true},
        IdleCase{"LineStatusWithThreSet", false, nothing, UART_LSR, false},
        IdleCase{"ThreWaitWhileACharacterIsOnTheWire", true, twoBytesOut, UART_LSR, true},
        IdleCase{"ThreWaitWithAByteWaitingForItsTimeOut", true, oneByteInBelowTheTrigger, UART_LSR,
                 true},
        IdleCase{"ReceiverWithNothingIn", false, nothing, UART_RBR, true},
        IdleCase{"ReceiverTakingBytes", false, tenBytesIn, UART_RBR, false}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// When the machine idles in a THRE wait it sleeps until the character on the wire is done,
// not until the next timer tick.
TEST(IdleDeadline, APacedCharacterOnTheWireIsDueAtItsEnd) {
    PortRig rig(true, true);
    rig.run(k38400Fifo);
    int64_t start = rig.clock.now();
    twoBytesOut(rig);
    EXPECT_EQ(rig.line->nextDeadline(), start + rig.uart.characterMicros());
}

// A character the caller has no room for waits on the host descriptor; a deadline that has
// already passed would make every idle wait return at once and spin a core.
TEST(IdleDeadline, APacedCharacterHeldForRoomSetsNoPassedDeadline) {
    PortRig rig(true, true);
    rig.run(k38400Fifo);
    rig.run({CallerRoom(0)});
    twoBytesOut(rig);
    rig.pass(10 * rig.uart.characterMicros());
    ASSERT_EQ(0, rig.inb(UART_LSR) & UART_LSR_THRE);  // still held
    EXPECT_GT(rig.line->nextDeadline(), rig.clock.now());
}

TEST(IdleDeadline, CallerBytesForALoopedBackReceiverSetNoPassedDeadline) {
    PortRig rig(true, true);
    rig.run(k38400Fifo);
    rig.run({W(UART_MCR, UART_MCR_LOOP), CallerSends("abc")});
    rig.pass(1000);
    EXPECT_GT(rig.line->nextDeadline(), rig.clock.now());
}

}  // namespace
