// The tick count since local midnight, the midnight flag in the BIOS data area, and DOS's
// clock following the same time.
#include <gtest/gtest.h>

#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

namespace {
const int64_t kMidnight = 1798070400;  // 2026-12-24 00:00:00 UTC

uint32_t ticksNow(uint8_t* flag = nullptr) {
    REGS r = callInt(0x1A, 0x00);
    if (flag) *flag = r.h.al;
    return uint32_t(r.x.cx) << 16 | r.x.dx;
}

uint32_t bdaTicks() {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | pcPeekBda(uint16_t(0x6C + i));
    return v;
}
}  // namespace

TEST(TimerBios, TicksCountFromLocalMidnightAtThePitRate) {
    struct Case {
        int64_t secondsAfterMidnight;
        uint32_t ticks;
    } cases[] = {
        {0, 0}, {1, 18}, {10, 182}, {3600, 65543}, {33300, 606275}, {86399, 1573021},
    };
    for (const Case& c : cases) {
        TestMachine tm;
        tm.setTime(kMidnight + c.secondsAfterMidnight);
        EXPECT_EQ(ticksNow(), c.ticks) << c.secondsAfterMidnight;
        EXPECT_EQ(bdaTicks(), c.ticks) << c.secondsAfterMidnight;
    }
}

TEST(TimerBios, MidnightFlagIsSetOnceAndClearedByTheRead) {
    TestMachine tm;
    tm.setTime(kMidnight - 2);
    uint8_t flag = 9;
    EXPECT_EQ(ticksNow(&flag), 1573003u);
    EXPECT_EQ(flag, 0);
    tm.advanceSeconds(3);
    EXPECT_EQ(pcPeekBda(0x70), 1);  // seen in the data area before any read clears it
    EXPECT_EQ(ticksNow(&flag), 18u);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pcPeekBda(0x70), 0);
    ticksNow(&flag);
    EXPECT_EQ(flag, 0);
    tm.advanceSeconds(2 * 86400);  // two midnights in one go still read as one flag
    ticksNow(&flag);
    EXPECT_EQ(flag, 1);
}

TEST(DosClock, DateAndTimeFollowTheClockAcrossMidnight) {
    TestMachine tm;
    tm.setTime(kMidnight - 1);
    char date[9], time[9];
    dosDateText(date);
    dosTimeOfDay(time);
    EXPECT_STREQ(date, "12/23/26");
    EXPECT_STREQ(time, "23:59:59");
    tm.advanceSeconds(1.25);
    pcPokeBda(0x70, 1);  // as a delay loop hands the flag back to DOS
    uint8_t h, m, s, hs;
    dosGetTime(&h, &m, &s, &hs);
    EXPECT_EQ(h * 10000 + m * 100 + s, 0);
    EXPECT_EQ(hs, 25);
    EXPECT_EQ(pcPeekBda(0x70), 0);  // DOS took the flag
    dosDateText(date);
    EXPECT_STREQ(date, "12/24/26");
    DosDateTime now;
    dosLocalTime(&now);
    EXPECT_EQ(now.year, 2026);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 24);
    EXPECT_EQ(now.weekday, 4);  // a Thursday
    EXPECT_EQ(dosTime(), kMidnight + 0);
}

TEST(DosClock, CalendarSecondsAreTheTestMachinesStartTime) {
    TestMachine tm;
    EXPECT_EQ(dosTime(), TestMachine::kStartTime);
    char time[9];
    dosTimeOfDay(time);
    EXPECT_STREQ(time, "09:15:00");
}
