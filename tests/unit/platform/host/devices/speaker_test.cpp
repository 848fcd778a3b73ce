// The speaker through 8253 channel 2 and port 61h: tones recorded with their times.
#include <gtest/gtest.h>

#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

namespace {
void programTone(unsigned hz) {
    uint16_t count = uint16_t(1193180 / hz);
    pcOut(0x43, 0xB6);  // channel 2, low then high byte, square wave
    pcOut(0x42, uint8_t(count));
    pcOut(0x42, uint8_t(count >> 8));
}
}  // namespace

TEST(Speaker, SoundsWhileGateAndDataBitsAreSetAtTheProgrammedPitch) {
    TestMachine tm;
    programTone(440);
    EXPECT_TRUE(tm.tones().empty());  // port 61h still off
    pcOut(0x61, pcIn(0x61) | 0x03);
    tm.advanceSeconds(0.5);
    programTone(880);
    tm.advanceSeconds(0.25);
    pcOut(0x61, pcIn(0x61) & ~0x03);
    pcOut(0x61, pcIn(0x61) | 0x01);  // the gate alone makes no sound
    ASSERT_EQ(tm.tones().size(), 3u);
    EXPECT_NEAR(tm.tones()[0].hz, 440, 1);  // the count is whole: 1193180 / 2711
    EXPECT_NEAR(tm.tones()[1].hz, 880, 1);
    EXPECT_EQ(tm.tones()[2].hz, 0u);
    EXPECT_EQ(tm.tones()[1].micros - tm.tones()[0].micros, 500000);
    EXPECT_EQ(tm.tones()[2].micros - tm.tones()[1].micros, 250000);
}
