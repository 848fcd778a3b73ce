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

// A wait loop of the program's, as its prompts and delays have them: a prompt, then the
// keyboard polled and a clock looked at until a key comes.
struct WaitLoop {
    const char* name;
    uint32_t (*look)();  // the clock the loop reads
    double wakeupsPerSecond;
};

uint32_t calendarSeconds() { return uint32_t(dosTime()); }
uint32_t tickCount() {
    REGS r = callInt(0x1A, 0x00);
    return uint32_t(r.x.cx) << 16 | r.x.dx;
}
uint32_t noClock() { return 0; }

// The moments at which the loop saw its clock change, and when it saw the key.
struct Seen {
    std::vector<int64_t> changes;
    int64_t key = -1;
};

Seen waitForKey(uint32_t (*look)()) {
    Seen seen;
    dosDirectOutString("Press a key: ");
    uint32_t last = look();
    for (;;) {
        if (!(callInt(0x16, 0x01).x.flags & FLAG_ZERO)) {
            seen.key = machine().clock().nowMicros();
            return seen;
        }
        uint32_t now = look();
        if (now != last) seen.changes.push_back(machine().clock().nowMicros());
        last = now;
    }
}

// The machine wakes only when what the loop looks at can change, and the loop sees each
// change at the moment it happens: a second at its start, a tick at its start, a key when it
// is pressed.
TEST(IdleWakeUps, ComeOnlyWhenWhatTheProgramLooksAtCanChange) {
    const double kSeconds = 20.25;
    const double kTicksPerSecond = 1193180.0 / 65536;
    for (WaitLoop loop :
         {WaitLoop{"calendar seconds", calendarSeconds, 1},
          WaitLoop{"tick count", tickCount, kTicksPerSecond}, WaitLoop{"no clock", noClock, 0}}) {
        TestMachine tm;
        tm.at(kSeconds, [&tm] { tm.pressKey('k'); });
        Seen seen;
        bool tickSeenLate = false;
        tm.run([&] {
            seen = waitForKey(loop.look);
            for (int64_t at : seen.changes)
                if (machine().timer().ticksAt(at - 1) == machine().timer().ticksAt(at))
                    tickSeenLate |= loop.look == tickCount;
        });
        EXPECT_EQ(seen.key, TestMachine::kStartTime * 1000000 + int64_t(kSeconds * 1e6))
            << loop.name;
        EXPECT_NEAR(tm.idleWaits(), loop.wakeupsPerSecond * kSeconds, 2) << loop.name;
        EXPECT_FALSE(tickSeenLate) << loop.name;
        for (int64_t at : seen.changes) {
            if (loop.look == calendarSeconds) {
                EXPECT_EQ(at % 1000000, 0) << loop.name;
            }
        }
    }
}

// The virtual clock with idle waits that end on the next whole millisecond at the
// earliest, as the host's poll() does. Not the test machine's clock on purpose: its waits
// end exactly on time, which would hide a character time lost to a late wake-up.
class LateWakingClock : public VirtualClock {
public:
    LateWakingClock() : VirtualClock(1000000000000) {}
    void idleUntil(int64_t deadline, WaitSet& waits) override {
        if (deadline > now()) deadline = now() + (deadline - now() + 999) / 1000 * 1000;
        VirtualClock::idleUntil(deadline, waits);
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
