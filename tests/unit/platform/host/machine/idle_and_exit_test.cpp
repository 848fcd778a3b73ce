// A program waiting on the keyboard under the virtual clock: time jumps ahead while it
// idles, scripted keys arrive at their times, a hung run is stopped, and the exit code is
// caught.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

namespace {
// INT 16h function 01h sets the zero flag when no key is waiting and otherwise leaves the key
// buffered, so function 00h must still take it.
bool keyWaiting() { return !(callInt(0x16, 0x01).x.flags & FLAG_ZERO); }

// The shape of the program's waits: test for a key, look at the clock, go round again.
int waitForKeySeconds(int32_t limit) {
    int32_t start = dosTime();
    // The key is tested before the clock, so one that is already waiting wins even when the limit
    // has passed.
    while (!keyWaiting())
        if (dosTime() - start >= limit) return -1;
    return callInt(0x16, 0x00).h.al;
}
}  // namespace

TEST(Idle, KeyboardPollLoopLetsTimePassAndTheKeyArrivesOnTime) {
    TestMachine tm;
    tm.at(30, [&] { tm.pressKey('y'); });
    int key = 0;
    double arrived = 0;
    tm.run([&] {
        key = waitForKeySeconds(60);
        arrived = tm.secondsSinceStart();
    });
    EXPECT_EQ(key, 'y');
    EXPECT_GE(arrived, 30.0);
    EXPECT_LT(arrived, 30.1);  // within a tick or two of its time
}

TEST(Idle, ALoopWithNoKeyRunsOutItsOwnLimit) {
    TestMachine tm;
    int key = 0;
    tm.run([&] { key = waitForKeySeconds(240); });
    EXPECT_EQ(key, -1);
    EXPECT_GE(tm.secondsSinceStart(), 240.0);
    EXPECT_LT(tm.secondsSinceStart(), 240.2);
}

TEST(Idle, BlockingReadWaitsForAScriptedKey) {
    TestMachine tm;
    tm.at(5, [&] { tm.typeText("q"); });
    int key = 0;
    tm.run([&] { key = callInt(0x16, 0x00).h.al; });
    EXPECT_EQ(key, 'q');
    EXPECT_NEAR(tm.secondsSinceStart(), 5.0, 0.06);
}

TEST(Idle, TickWaitLoopAdvancesTickByTick) {
    TestMachine tm;
    uint16_t first = 0, last = 0;
    int changes = 0;
    tm.run([&] {
        first = last = callInt(0x1A, 0x00).x.dx;
        while (changes < 18) {
            uint16_t now = callInt(0x1A, 0x00).x.dx;
            // A jump of two ticks would count as one change here, leaving last - first above 18
            // when the loop ends.
            if (now != last) changes++;
            last = now;
        }
    });
    // The cast keeps the difference right when the 16-bit count wraps: 0x0005 - 0xFFF3 gives 18.
    EXPECT_EQ(uint16_t(last - first), 18);  // no tick skipped
    // At about 18.2 ticks a second, 18 ticks take 0.99 s.
    EXPECT_NEAR(tm.secondsSinceStart(), 1.0, 0.06);
}

TEST(Idle, ConditionsAreCheckedWhileTheProgramWaits) {
    TestMachine tm;
    tm.whenScreenShows("Password:", [&] { tm.typeText("x"); });
    int key = 0;
    tm.run([&] {
        dosPrintf("Password: ");
        key = callInt(0x16, 0x00).h.al;
    });
    EXPECT_EQ(key, 'x');
}

TEST(RunLimit, AProgramThatWaitsForeverFailsTheTestInsteadOfHanging) {
    TestMachine tm;
    tm.setTimeLimit(600);
    int code = 0;
    // The macro passes only if the run reports exactly one non-fatal failure containing this text.
    EXPECT_NONFATAL_FAILURE(code = tm.run([] { callInt(0x16, 0x00); }), "still running after 600");
    // A stopped run gives kReturned just as a finished body does, so this value alone does not
    // tell them apart.
    EXPECT_EQ(code, TestMachine::kReturned);
    EXPECT_FALSE(tm.exited());
}

struct ExitCase {
    int code, errorlevel;
};

void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.code; }

class ProgramExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ProgramExit, IsCaughtWithTheLowEightBits) {
    TestMachine tm;
    bool after = false;
    int got = tm.run([&] {
        // If dosExit came back to its caller, after would be set and the last check would fail.
        dosExit(GetParam().code);
        after = true;
    });
    EXPECT_EQ(got, GetParam().errorlevel);
    EXPECT_TRUE(tm.exited());
    EXPECT_EQ(tm.exitCode(), GetParam().errorlevel);
    EXPECT_FALSE(after);
}

// -99 is 0xFFFFFF9D, whose low byte 0x9D is 157; 256 is 0x100 and gives 0; 511 is 0x1FF and gives
// 255.
INSTANTIATE_TEST_SUITE_P(Codes, ProgramExit,
                         ::testing::Values(ExitCase{-99, 157}, ExitCase{0, 0}, ExitCase{1, 1},
                                           ExitCase{256, 0}, ExitCase{511, 255}));

TEST(RunResult, ABodyThatReturnsGivesReturned) {
    TestMachine tm;
    EXPECT_EQ(tm.run([] { dosPrintf("done"); }), TestMachine::kReturned);
    EXPECT_FALSE(tm.exited());
}

TEST(RunLimit, ABusyLoopThatNeverLetsTimePassIsStoppedToo) {
    TestMachine tm;
    // The clock stands still in this loop, so a limit in virtual seconds would never come due.
    EXPECT_NONFATAL_FAILURE(tm.run([] {
        for (;;) pcIn(0x3FD);
    }),
                            "without letting virtual time pass");
}
