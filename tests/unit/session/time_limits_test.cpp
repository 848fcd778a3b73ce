// The caller's time limit and the inactivity limit, in whole minutes and seconds of the
// one virtual clock.
#include <gtest/gtest.h>

#include "door_fixture.h"
#include "platform/testing/test_machine.h"
#include "session/input_dispatch.h"
#include "session/time_limits.h"
#include "term/chat.h"
#include "tests/support/program/gate_fixture.h"

namespace {

// Sets the virtual clock, calls checkTimeLeft or checkIdle at chosen moments, and then reads
// minutesRemaining, the messages on the screen and the code from the machine's run. That code is
// kReturned when the body ran to its end and 0 when a check ended the session inside it. The
// minutes left are the drop file's minutes plus timeAdjust, less the whole minutes elapsed.
// startDoor comes before the clock is moved, so that the elapsed time counts from a known start.
const char kWarning[] = "You Have Less Than 5 Minutes Left!";
const char kExpired[] = "Your Time Has Expired!";

struct TimeCase {
    const char* name;
    bool local;
    // credit goes straight into timeAdjust, the variable that the operator's Up and Down keys
    // change.
    int16_t minutesLeft, credit;
    double secondsIn;
    int16_t remaining;  // minutesRemaining after the check
    // ended rows expect no warning: in one jump from 10 minutes to 0 the session ends without
    // passing through the warning range.
    bool warned, ended;
};

void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class TimeLimit : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeLimit, MinutesElapsedAgainstTheDropFilesTime) {
    const TimeCase& c = GetParam();
    TestMachine tm;
    int code = tm.run([&] {
        DoorCaller caller;
        caller.local = c.local;
        caller.minutesLeft = c.minutesLeft;
        startDoor(tm, caller);
        timeAdjust = c.credit;
        checkTimeLeft();  // the first check arms the warning
        tm.advanceSeconds(c.secondsIn);
        checkTimeLeft();
    });
    EXPECT_EQ(minutesRemaining, c.remaining);
    std::string screen = tm.screenText();
    EXPECT_EQ(screen.find(kWarning) != std::string::npos, c.warned) << screen;
    EXPECT_EQ(screen.find(kExpired) != std::string::npos, c.ended) << screen;
    EXPECT_EQ(code, c.ended ? 0 : +TestMachine::kReturned);
}

// minutesLeft 10 unless said: warning once 300 s have passed, the end once 600 s have.
INSTANTIATE_TEST_SUITE_P(Table, TimeLimit,
                         ::testing::ValuesIn(std::vector<TimeCase>{
                             {"FiftyNineSecondsIn", false, 10, 0, 59, 10, false, false},
                             {"TwoNinetyNineSeconds", false, 10, 0, 299, 6, false, false},
                             {"ThreeHundredSecondsWarns", false, 10, 0, 300, 5, true, false},
                             {"LocalNeverWarns", true, 10, 0, 300, 5, false, false},
                             {"FiveNinetyNineSeconds", false, 10, 0, 599, 1, true, false},
                             {"SixHundredSecondsEnds", false, 10, 0, 600, 0, false, true},
                             {"LocalTimeStillRunsOut", true, 10, 0, 600, 0, false, true},
                             {"CreditAddsMinutes", false, 10, 15, 600, 15, false, false},
                             {"NoTimeAtTheFirstCheck", false, 0, 0, 0, 0, false, true},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimeLimit, ClockGoingBackwardsTruncatesTowardZero) {
    TestMachine tm;
    tm.run([&] {
        startDoor(tm, DoorCaller{true, 10});
        tm.setTime(TestMachine::kStartTime - 90);  // 1.5 minutes before the start
        checkTimeLeft();
    });
    EXPECT_EQ(minutesRemaining, 11);
}

TEST(TimeLimit, WarnsOnlyOnceEvenAfterMoreTime) {
    TestMachine tm;
    tm.run([&] {
        startDoor(tm, DoorCaller{false, 10});
        checkTimeLeft();
        tm.advanceSeconds(300);
        checkTimeLeft();
        timeAdjust += 5;  // Up
        checkTimeLeft();
        timeAdjust -= 5;
        tm.advanceSeconds(60);
        checkTimeLeft();
    });
    EXPECT_EQ(countOf(tm.screenText(), kWarning), 1);
    EXPECT_EQ(lowTimeWarning, 2);
}

TEST(TimeLimit, NothingEndsTheSessionDuringChat) {
    TestMachine tm;
    int code = tm.run([&] {
        startDoor(tm, DoorCaller{false, 1});
        chatActive = 1;
        tm.advanceSeconds(3600);
        checkTimeLeft();
    });
    EXPECT_EQ(code, +TestMachine::kReturned);
    EXPECT_EQ(tm.screenText().find(kExpired), std::string::npos);
}

TEST(TimeLimit, DownKeysToZeroEndTheSessionAtTheNextCheck) {
    TestMachine tm;
    tm.pressScan(0x50);
    tm.pressScan(0x50);
    int16_t results[2] = {};
    int code = tm.run([&] {
        startDoor(tm, DoorCaller{true, 10});
        lastActivity = dosTime();  // as every wait for input starts
        results[0] = readKey();
        results[1] = readKey();
        checkIdle();
    });
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    EXPECT_EQ(timeAdjust, -10);
    EXPECT_EQ(code, 0);
    EXPECT_NE(tm.screenText().find(kExpired), std::string::npos);
}

// Adding time never takes any away, and taking time away never adds any: Up with all the
// minutes there are, Down with the most that can be taken, a chat's credit on top of a
// full credit. Each stops at the end of the 16-bit range instead of wrapping round.
struct SaturationCase {
    const char* name;
    int16_t minutesLeft, credit;
    uint8_t scan;  // 0: a chat of ten minutes instead of a key
    int16_t creditAfter, remaining;
    bool ended;
};

void PrintTo(const SaturationCase& c, std::ostream* os) { *os << c.name; }

class TimeAdjustment : public ::testing::TestWithParam<SaturationCase> {};

TEST_P(TimeAdjustment, StopsAtTheEndOfTheRange) {
    const SaturationCase& c = GetParam();
    TestMachine tm;
    if (c.scan) tm.pressScan(c.scan);
    int code = tm.run([&] {
        startDoor(tm, DoorCaller{true, c.minutesLeft});
        timeAdjust = c.credit;
        if (c.scan) {
            readKey();
        } else {
            chatClock(1);
            tm.advanceSeconds(600);
            chatClock(0);
        }
        checkTimeLeft();
    });
    EXPECT_EQ(timeAdjust, c.creditAfter);
    EXPECT_EQ(minutesRemaining, c.remaining);
    EXPECT_EQ(tm.screenText().find(kExpired) != std::string::npos, c.ended) << tm.screenText();
    EXPECT_EQ(code, c.ended ? 0 : +TestMachine::kReturned);
}

INSTANTIATE_TEST_SUITE_P(Table, TimeAdjustment,
                         ::testing::ValuesIn(std::vector<SaturationCase>{
                             {"UpWithAllTheMinutesThereAre", 32767, 0, 0x48, 5, 32767, false},
                             {"UpWithTheLargestCredit", 10, 32767, 0x48, 32767, 32767, false},
                             {"DownWithTheLargestDebit", 32767, -32766, 0x50, -32768, -1, true},
                             {"ChatCreditOnTheLargestCredit", 10, 32765, 0, 32767, 32767, false},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys waiting when the clock says the limit is past came in time: a node that could not
// run for a while (stopped, frozen) finds them there on its way on.
TEST(Inactivity, AKeyWaitingIsNoInactivityWhateverTheClockSays) {
    TestMachine tm;
    bool alive = false;
    int16_t key = 0;
    int code = tm.run([&] {
        startDoor(tm);
        tm.pressKey('y');
        tm.advanceSeconds(600);
        checkIdle();
        alive = true;
        key = readKey();
    });
    EXPECT_TRUE(alive) << tm.screenText();
    EXPECT_EQ(key, 'Y');
    EXPECT_EQ(code, +TestMachine::kReturned);
}

TEST(Inactivity, EndsOnTheSecondAfter240) {
    TestMachine tm;
    bool aliveAt240 = false;
    int code = tm.run([&] {
        startDoor(tm);
        lastActivity = dosTime();  // as every wait for input starts
        tm.advanceSeconds(240);
        checkIdle();
        aliveAt240 = true;
        tm.advanceSeconds(1);
        checkIdle();
    });
    EXPECT_TRUE(aliveAt240);
    EXPECT_EQ(code, 0);
    std::string screen = tm.screenText();
    EXPECT_NE(screen.find("No Response In 4 Minutes!"), std::string::npos);
    EXPECT_NE(screen.find("Returning to"), std::string::npos);
}

TEST(Inactivity, ALastActivityInTheFutureNeverCounts) {
    TestMachine tm;
    int code = tm.run([&] {
        startDoor(tm);
        lastActivity = dosTime() + 1000;
        tm.advanceSeconds(600);
        checkIdle();
    });
    EXPECT_EQ(code, +TestMachine::kReturned);
}

}  // namespace
