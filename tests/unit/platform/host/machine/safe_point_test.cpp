// What a safe point costs: one clock reading (precise only while timed work is pending), no
// heap allocation, and the host sources' housekeeping at every K-th safe point while the
// program works, with host events seen within K safe points and at once after an idle wait.
// Timed work (a paced character, the receive FIFO's time-out) keeps its time whatever K.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/host/console/console_backend.h"
#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/machine/host_clock.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "platform/testing/scripted_line.h"
#include "platform/testing/test_machine.h"
#include "platform/testing/virtual_clock.h"
#include "tests/unit/platform/host/machine/counting_allocator.h"
#include "tests/support/program/gate_fixture.h"

namespace {

const uint16_t kBase = 0x3F8;

// An operator's keyboard whose key the test makes arrive; the machine counts its services.
class KeyConsole : public ConsoleBackend {
public:
    void present(const ScreenImage&) override {}
    bool takeKey(KeyStroke* key) override {
        if (!typed) return false;
        typed = false;
        *key = KeyStroke{};
        key->character = 'k';
        key->scan = 0x25;
        return true;
    }
    void tone(unsigned, bool) override {}
    void shutdown(const ScreenImage&) override {}
    void addWaits(WaitSet&) override {}
    void service(int64_t) override { services++; }
    int64_t nextDeadline() override { return INT64_MAX; }

    bool typed = false;
    long services = 0;
};

struct BareMachine {
    VirtualClock* clock = nullptr;
    std::unique_ptr<Machine> pc;
    KeyConsole console;
    LineScript line;  // COM1's caller, once attached
    bool lineAttached = false;

    explicit BareMachine(unsigned stride) {
        auto owned = std::make_unique<VirtualClock>(1000000000000, stride);
        clock = owned.get();
        pc = std::make_unique<Machine>(std::move(owned));
        pc->setConsoleBackend(&console);
    }

    ~BareMachine() {
        if (lineAttached) removeComPorts(*pc);
    }
    // COM1 on a line the test feeds, 38400 bit/s 8N1, FIFO on, received-data interrupt on.
    void attachLine(bool paced) {
        lineAttached = true;
        installComPort(*pc, 1, ComPortWiring{kBase, 4, false, paced},
                       std::make_unique<ScriptedLine>(line));
        pcOut(kBase + UART_LCR, UART_LCR_DLAB);
        pcOut(kBase + UART_DLL, 3);
        pcOut(kBase + UART_DLM, 0);
        pcOut(kBase + UART_LCR, 0x03);
        pcOut(kBase + UART_FCR, UART_FCR_ENABLE | UART_FCR_TRIGGER_14);
        pcOut(kBase + UART_IER, UART_IER_RDI);
        pcOut(kBase + UART_MCR, UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2);
    }
    int64_t characterMicros() { return comPortUart(1)->characterMicros(); }
    bool keyArrived() {
        uint8_t scan, character;
        return pc->keyboard().peek(&scan, &character);
    }
};

TEST(SafePointClock, ReadsTheCoarseClockOnceWhenNothingTimedIsPending) {
    BareMachine m(1);
    m.attachLine(false);
    long precise = m.clock->preciseReads(), coarse = m.clock->coarseReads();
    for (int i = 0; i < 1000; i++) m.pc->safePoint();
    EXPECT_EQ(m.clock->preciseReads() - precise, 0);
    EXPECT_EQ(m.clock->coarseReads() - coarse, 1000);
}

TEST(SafePointClock, ReadsThePreciseClockOnceWhileAPacedCharacterIsOnTheWire) {
    BareMachine m(1);
    m.attachLine(true);
    pcOut(kBase + UART_THR, 'a');
    long precise = m.clock->preciseReads(), coarse = m.clock->coarseReads();
    for (int i = 0; i < 1000; i++) m.pc->safePoint();
    EXPECT_EQ(m.clock->preciseReads() - precise, 1000);
    EXPECT_EQ(m.clock->coarseReads() - coarse, 0);
}

TEST(SafePointHeap, TenThousandPortReadsAllocateNothing) {
    TestMachine tm;
    tm.attachLine(2);
    long allocations = -1;
    tm.run([&] {
        for (int i = 0; i < 100; i++) pcIn(0x2F8 + UART_LSR);  // the first reads may settle
        AllocationCount count;
        for (int i = 0; i < 5000; i++) {
            pcIn(0x2F8 + UART_LSR);
            pcIn(0x2F8 + UART_MSR);
        }
        allocations = count.count();
    });
    EXPECT_EQ(allocations, 0);
}

TEST(SafePointStride, HousekeepingRunsAtEveryKthSafePointWhileTheProgramWorks) {
    BareMachine m(4);
    long before = m.console.services;
    for (int i = 0; i < 400; i++) m.pc->safePoint();
    EXPECT_EQ(m.console.services - before, 100);
}

TEST(SafePointStride, AHostEventIsSeenWithinKSafePoints) {
    const int stride = 8;
    BareMachine m(stride);
    for (int start = 0; start < stride; start++) {  // whatever the phase of the stride
        for (int i = 0; i < start; i++) m.pc->safePoint();
        m.console.typed = true;
        int safePoints = 0;
        while (!m.keyArrived() && safePoints < 100) {
            m.pc->safePoint();
            safePoints++;
        }
        EXPECT_LE(safePoints, stride) << "phase " << start;
        uint8_t scan, character;
        m.pc->keyboard().pop(&scan, &character);
    }
}

TEST(SafePointStride, AHostEventDuringAnIdleWaitIsSeenAtOnceAfterIt) {
    BareMachine m(1000);
    m.clock->setDuringWait([&] { m.console.typed = true; });
    for (int i = 0; i < Machine::kIdleThreshold && m.clock->idleWaits() == 0; i++)
        m.pc->noteIdlePoll();
    ASSERT_EQ(m.clock->idleWaits(), 1);
    EXPECT_TRUE(m.keyArrived());
}

TEST(SafePointStride, APacedCharacterEndsAtTheFirstSafePointAfterItsTime) {
    BareMachine m(1000);
    m.attachLine(true);
    pcOut(kBase + UART_THR, 'a');
    m.clock->advance(m.characterMicros() - 1);
    EXPECT_FALSE(pcIn(kBase + UART_LSR) & UART_LSR_TEMT);
    m.clock->advance(1);
    EXPECT_TRUE(pcIn(kBase + UART_LSR) & UART_LSR_TEMT);
    EXPECT_EQ(m.line.sent, "a");
}

TEST(SafePointStride, TheReceiveTimeOutComesAtTheFirstSafePointAfterItsTime) {
    BareMachine m(1000);
    m.attachLine(true);
    m.line.type("k");
    pcIn(kBase + UART_LSR);  // the byte starts on the wire
    m.clock->advance(m.characterMicros());
    EXPECT_TRUE(pcIn(kBase + UART_LSR) & UART_LSR_DR);
    m.clock->advance(4 * m.characterMicros() - 1);
    EXPECT_EQ(pcIn(kBase + UART_IIR) & 0x0F, int(UART_IIR_NO_INT));
    m.clock->advance(1);
    EXPECT_EQ(pcIn(kBase + UART_IIR) & 0x0F, int(UART_IIR_CTI));
}

// A deadline long past is now, however far past: the host clock's wait does not block on a
// descriptor that never becomes ready.
TEST(HostClockWait, ADeadlineLongPastEndsTheWaitAtOnce) {
    int never[2];
    ASSERT_EQ(pipe(never), 0);
    WaitSet waits;
    waits.addDescriptor(never[0], POLLIN);
    HostClock clock;
    for (int64_t deadline : {INT64_MIN, int64_t(0), clock.nowMicros() - 1})
        clock.idleUntil(deadline, waits);  // a wait that blocked would hold the test here
    close(never[0]);
    close(never[1]);
    SUCCEED();
}

// On a line without bit time the caller's bytes come in at the line's rate and the
// time-out is due as soon as the host has nothing more queued; after the program takes
// part of the bytes, the rest report theirs at the next safe point, not at the next
// housekeeping.
TEST(SafePointStride, TheQuietTimeOutAfterAPartialReadComesAtTheNextSafePoint) {
    BareMachine m(1000);
    m.attachLine(false);
    m.line.type("ab");
    EXPECT_EQ(pcIn(kBase + UART_IIR) & 0x0F, int(UART_IIR_NO_INT));  // 'a' is in, 'b' on its way
    m.clock->advance(m.characterMicros());
    EXPECT_EQ(pcIn(kBase + UART_IIR) & 0x0F, int(UART_IIR_CTI));  // 'b' in, nothing more
    EXPECT_EQ(pcIn(kBase + UART_RBR), 'a');
    EXPECT_EQ(pcIn(kBase + UART_IIR) & 0x0F, int(UART_IIR_CTI));
    EXPECT_EQ(pcIn(kBase + UART_RBR), 'b');
}

// The whole call, so that every clock read of the program's text display counts: a file of
// N bytes, not paged, to a caller on an unpaced line, then the key prompt.
class TextDisplayClock : public GateFixture {};

TEST_F(TextDisplayClock, AFileOfNBytesTakesAtMostNPreciseClockReads) {
    const size_t n = 30000;
    std::string line = "The quick brown fox jumps over the lazy dog, line after line of it.\r\n";
    textBody.clear();
    while (textBody.size() + line.size() <= n) textBody += line;
    dropFile.remote(2).ansi(false);
    dropFile.set(DropFile::PAGE_LENGTH, "0");
    caller(2);
    machine.at(5, [this] { machine.line(2).send("x"); });
    EXPECT_EQ(runGate(), 157);
    EXPECT_NE(callerSaw().find(line + line), std::string::npos);
    EXPECT_LE(machine.preciseClockReads(), long(n));
}

}  // namespace
