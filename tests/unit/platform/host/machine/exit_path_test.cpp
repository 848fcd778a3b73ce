// The production exit path on a bare machine: the console backend is shut down with the
// final screen, then every line, and the exit action gets the low 8 bits; a signal ends the
// program the same way at the next safe point. And the host clock's idle wait wakes for input.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/host/console/console_backend.h"
#include "platform/host/machine/exit_signals.h"
#include "platform/host/machine/host_clock.h"
#include "platform/host/machine/machine.h"
#include "platform/testing/virtual_clock.h"

namespace {
std::string events;

struct RecordingConsole : ConsoleBackend {
    void present(const ScreenImage&) override {}
    bool takeKey(KeyStroke*) override { return false; }
    void tone(unsigned, bool) override {}
    void shutdown(const ScreenImage& s) override {
        events += std::string("console:") + char(s.cells[0]) + " ";
    }
    void addWaits(WaitSet&) override {}
    void service(int64_t) override {}
    int64_t nextDeadline() override { return INT64_MAX; }
};

struct RecordingLine : HostSource {
    int fd = -1;
    int services = 0;
    void addWaits(WaitSet& waits) override {
        if (fd >= 0) waits.addDescriptor(fd, POLLIN);
    }
    void service(int64_t) override { services++; }
    int64_t nextDeadline() override { return INT64_MAX; }
    void shutdown() override { events += "line "; }
};

struct Exited {
    int code;
};

struct BareMachine {
    Machine pc{std::make_unique<VirtualClock>(0)};
    RecordingConsole console;
    RecordingLine line;
    BareMachine() {
        events.clear();
        pc.setConsoleBackend(&console);
        pc.addSource(&line);
        pc.setExitAction([](int code) { throw Exited{code}; });
    }
};

int exitCodeOf(void (*body)()) {
    try {
        body();
    } catch (const Exited& e) {
        return e.code;
    }
    return -1;
}
}  // namespace

TEST(ExitPath, ConsoleThenLinesAreShutDownAndTheCodeKeepsItsLowByte) {
    BareMachine m;
    int code = exitCodeOf([] {
        dosPrintf("Q");
        dosExit(-99);
    });
    EXPECT_EQ(code, 157);
    EXPECT_EQ(events, "console:Q line ");
}

TEST(ExitPath, ASignalEndsTheProgramWithCodeZeroAtTheNextSafePoint) {
    BareMachine m;
    installExitSignals();
    int code = exitCodeOf([] {
        raise(SIGTERM);
        pcIn(0x3F8);
        ADD_FAILURE() << "the program ran on after the signal";
    });
    clearExitSignal();
    signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(events, "console:  line ");
}

// With nothing due for an hour, input on a line's descriptor ends the wait at once (a
// wait that ran to its deadline would hang this test until its time-out).
TEST(HostClockIdle, InputOnAHostDescriptorEndsTheWait) {
    Machine pc{std::make_unique<HostClock>()};
    RecordingLine line;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    line.fd = fds[0];
    pc.addSource(&line);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    WaitSet wait;
    line.addWaits(wait);
    pc.clock().idleUntil(pc.clock().nowMicros() + 3600LL * 1000000, wait);
    EXPECT_TRUE(wait.descriptors()[0].revents & POLLIN);
    close(fds[0]);
    close(fds[1]);
}

// A stop signal that comes after the safe point looked and before the wait sleeps ends
// the wait at once, even with nothing due and no input (it used to sleep until input).
TEST(HostClockIdle, AStopSignalJustBeforeTheWaitEndsIt) {
    installExitSignals();
    Machine pc{std::make_unique<HostClock>()};
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    WaitSet wait;
    wait.addDescriptor(fds[0], POLLIN);
    raise(SIGTERM);
    alarm(10);  // a wait that missed the signal ends the test here, failed
    pc.clock().idleUntil(INT64_MAX, wait);
    alarm(0);
    EXPECT_TRUE(exitSignalPending());
    clearExitSignal();
    close(fds[0]);
    close(fds[1]);
}

// A wait loop of the program's: the keyboard polled, and the tick count to see the time.
TEST(HostClockIdle, AProgramPollingTheKeyboardIsServicedAfterEachWait) {
    Machine pc{std::make_unique<HostClock>()};
    RecordingLine line;
    pc.addSource(&line);
    int64_t start = pc.clock().nowMicros();
    REGS r = {};
    while (pc.clock().nowMicros() - start < 120000) {  // about two ticks of polling
        r.h.ah = 0x00;
        pcInt(0x1A, &r);
        r.h.ah = 0x01;
        pcInt(0x16, &r);
    }
    EXPECT_TRUE(r.x.flags & FLAG_ZERO);
    EXPECT_GT(line.services, 2);
}
