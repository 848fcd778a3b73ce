// What makes the machine idle and how long it then waits. Clock reads are no wait: a
// program reads the clock on its way through work. And a THRE wait on a paced line sleeps
// until the character on the wire is done, also on a clock whose waits end late, as the
// host's poll() does in whole milliseconds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/machine/machine.h"
#include "platform/testing/scripted_line.h"
#include "platform/testing/test_machine.h"
#include "platform/testing/virtual_clock.h"
#include "tests/support/machine/bios_calls.h"

namespace {

TEST(ClockReads, AreNoWaitSoVirtualTimeStandsStill) {
    TestMachine tm;
    tm.run([] {
        char text[9];
        DosDateTime now;
        uint8_t h, m, s, hs;
        for (int i = 0; i < 2000; i++) {
            dosTime();
            dosTimeOfDay(text);
            dosDateText(text);
            dosLocalTime(&now);
            dosGetTime(&h, &m, &s, &hs);
        }
    });
    EXPECT_EQ(tm.secondsSinceStart(), 0.0);
}

// The virtual clock with idle waits that end on the next whole millisecond at the
// earliest, as the host's poll() does. Not the test machine's clock on purpose: its waits
// end exactly on time, which would hide a character time lost to a late wake-up.
class LateWakingClock : public VirtualClock {
public:
    LateWakingClock() : VirtualClock(1000000000000) {}
    void idleUntil(int64_t deadline, std::vector<pollfd>& fds) override {
        if (deadline > now()) deadline = now() + (deadline - now() + 999) / 1000 * 1000;
        VirtualClock::idleUntil(deadline, fds);
    }
};

const uint16_t kBase = 0x3F8;

// The shape of the program's driver: the clock is read inside the wait to bound it.
void waitForLineStatus(uint8_t bit) {
    if (pcIn(kBase + UART_LSR) & bit) return;
    int32_t since = dosTime();
    while (!(pcIn(kBase + UART_LSR) & bit))
        if (dosTime() - since > 30) return;
}

TEST(PacedThreWait, TakesItsCharacterTimesOnAClockThatWakesLate) {
    Machine pc(std::make_unique<LateWakingClock>());
    LineScript caller;
    installComPort(pc, 1, ComPortWiring{kBase, 4, false, true},
                   std::make_unique<ScriptedLine>(caller));
    pcOut(kBase + UART_LCR, UART_LCR_DLAB);
    pcOut(kBase + UART_DLL, 3);  // 38400 bit/s
    pcOut(kBase + UART_DLM, 0);
    pcOut(kBase + UART_LCR, 0x03);  // 8N1
    pcOut(kBase + UART_FCR, UART_FCR_ENABLE);
    const int bytes = 400;
    int64_t character = comPortUart(1)->characterMicros();
    int64_t start = pc.clock().nowMicros();
    std::string expected;
    for (int i = 0; i < bytes; i++) {
        waitForLineStatus(UART_LSR_THRE);
        expected += char('a' + i % 26);
        pcOut(kBase + UART_THR, uint8_t(expected.back()));
    }
    waitForLineStatus(UART_LSR_TEMT);
    int64_t elapsed = pc.clock().nowMicros() - start;
    removeComPorts(pc);
    EXPECT_EQ(caller.sent, expected);
    EXPECT_GE(elapsed, bytes * character);         // never faster than the line
    EXPECT_LE(elapsed, bytes * character + 1000);  // and no wait runs on to a tick
}

}  // namespace
