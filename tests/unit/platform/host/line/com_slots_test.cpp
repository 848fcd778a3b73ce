// The COM ports on the test machine: a wired port answers at its base, an unwired one is
// an empty slot.
#include <gtest/gtest.h>

#include "platform/host/devices/uart16550.h"
#include "platform/pc.h"
#include "platform/testing/test_machine.h"

namespace {

TEST(ComSlots, WiredPortAnswersAndUnwiredPortReadsFFAtEveryRegister) {
    TestMachine tm;
    TestLineOptions com3;
    com3.base = 0x3E0;
    com3.irq = 5;
    tm.attachLine(1);
    TestLine& caller = tm.attachLine(3, com3);
    caller.send("k");
    std::vector<int> empty, com1, com3Lsr;
    tm.run([&] {
        for (uint16_t r = 0; r < UART_REGISTER_COUNT; r++) empty.push_back(pcIn(0x2F8 + r));
        com1.push_back(pcIn(0x3F8 + UART_LSR));
        pcOut(0x3E0 + UART_THR, 'T');
        com3Lsr.push_back(pcIn(0x3E0 + UART_LSR));
        com3Lsr.push_back(pcIn(0x3E0 + UART_RBR));
    });
    EXPECT_EQ(std::vector<int>(8, 0xFF), empty);
    EXPECT_EQ(std::vector<int>{UART_LSR_THRE | UART_LSR_TEMT}, com1);
    EXPECT_EQ((std::vector<int>{UART_LSR_THRE | UART_LSR_TEMT | UART_LSR_DR, 'k'}), com3Lsr);
    EXPECT_EQ("T", caller.received());
}

}  // namespace
