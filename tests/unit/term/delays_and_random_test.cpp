// Timed waits, the speaker and the random generator, each on the test machine's clock.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "term/delays.h"
#include "tests/support/program/gate_fixture.h"
#include "util/random.h"

namespace {

// Checks delayTicks, the speaker routines and the random generator against a simulated PC whose
// clock, port writes and tones can be read back. Each test builds its own TestMachine and does the
// work inside machine.run; most results are carried out in captured locals and compared
// afterwards. The speaker tests cut the port log down to the timer and speaker ports, while the
// test of fixed draws relies on the machine's start time for a repeatable seed.
enum : uint16_t { PIT_CONTROL = 0x43, PIT_CHANNEL2 = 0x42, SPEAKER = 0x61 };

std::vector<PortWrite> speakerWrites(const TestMachine& machine) {
    std::vector<PortWrite> out;
    for (const PortWrite& w : machine.portWrites())
        if (w.port == PIT_CONTROL || w.port == PIT_CHANNEL2 || w.port == SPEAKER) out.push_back(w);
    return out;
}

TEST(DelayTicks, RunsAcrossMidnightAndDosMovesItsDateOn) {
    TestMachine machine;
    // The start time is 09:15:00, so adding the way from there to 23:59:59 puts the clock one
    // second before midnight. Forty timer ticks, at about 18.2 a second, last some 2.2 seconds and
    // end on the 24th.
    machine.setTime(TestMachine::kStartTime + (23 * 3600 + 59 * 60 + 59) - (9 * 3600 + 15 * 60));
    DosDateTime before{}, after{};
    char date[9] = "";
    int result = -1;
    machine.run([&] {
        dosLocalTime(&before);
        result = delayTicks(40);
        dosLocalTime(&after);
        dosDateText(date);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(before.day, 23);
    EXPECT_EQ(after.day, 24);
    EXPECT_STREQ(date, "12/24/26");
}

TEST(Speaker, ToneProgramsChannelTwoThenClearsBothSpeakerBits) {
    TestMachine machine;
    machine.run([] {
        // Puts F3h in the port beforehand, so that clearing the two low bits can be told from
        // writing zero. This write is w[0], which is why the checks start at w[1].
        pcOut(SPEAKER, 0xF0 | 0x03);
        playTone(1000, 3);
    });
    std::vector<PortWrite> w = speakerWrites(machine);
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[1].port, PIT_CONTROL);
    EXPECT_EQ(w[1].value, 0xB6);
    // For 1000 Hz the 1193182 Hz timer clock is divided by 1193, or 04A9h, sent low byte A9h first
    // and then 04h.
    EXPECT_EQ(w[2].value, 1193 & 0xFF);
    EXPECT_EQ(w[3].value, 1193 >> 8);
    EXPECT_EQ(w[4].value, 0xF3);
    EXPECT_EQ(w[5].port, SPEAKER);
    EXPECT_EQ(w[5].value, 0xF0);
}

TEST(Speaker, AlertIsAThousandThenFiveHundredHertz) {
    TestMachine machine;
    machine.run([] { alertTone(); });
    std::vector<unsigned> heard;
    for (const ToneEvent& t : machine.tones()) heard.push_back(t.hz);
    EXPECT_EQ(heard, (std::vector<unsigned>{1000, 0, 500, 0}));
}

TEST(Speaker, BadInputInALocalSessionWithoutPageBellDoesNothing) {
    TestMachine machine;
    machine.run([] {
        localMode = 1;
        SessionInfo.pageBell = 0;
        badInputAlert();
    });
    EXPECT_TRUE(speakerWrites(machine).empty());
    EXPECT_TRUE(machine.tones().empty());
}

TEST(Speaker, BadInputWithPageBellSoundsTheAlert) {
    TestMachine machine;
    machine.run([] {
        localMode = 1;
        SessionInfo.pageBell = 1;
        badInputAlert();
    });
    EXPECT_EQ(machine.tones().size(), 4u);
}

// The seed text at 2026-12-23 09:15:00 UTC is
// "1798017300Wed Dec 23 09:15:00 2026\n09:15:0012/23/26" four times; these draws were worked
// out from the generator's description by hand-written reference code.
TEST(Random, FirstDrawsForAFixedClock) {
    TestMachine machine;
    std::vector<int32_t> draws;
    machine.run([&] {
        randomSeed();
        for (int i = 0; i < 5; i++) draws.push_back(randomNext());
    });
    EXPECT_EQ(draws, (std::vector<int32_t>{142411598, 332494299, 989773046, 898606757, 996961826}));
}

TEST(Random, RangesStayInsideTheirBounds) {
    TestMachine machine;
    machine.run([] {
        randomSeed();
        for (int i = 0; i < 2000; i++) {
            int16_t die = randomRange(1, 6);
            ASSERT_GE(die, 1);
            ASSERT_LE(die, 6);
            ASSERT_EQ(randomRange(5, 5), 5);
            ASSERT_EQ(randomRange(-3, -3), -3);
        }
        randomRange(-32768, 32767);  // a width of 0 in 16 bits: no division by zero
        // With the bounds reversed the call need only return; its result is not checked.
        randomRange(6, 1);
    });
}

}  // namespace
