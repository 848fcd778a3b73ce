// The COM ports on the test machine: a wired port answers at its base, an unwired one is
// an empty slot.
#include <gtest/gtest.h>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_ports.h"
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

// The program finds the port at the rate a BBS leaves a high-speed line at, and keeps it
// when the drop file names a rate it has no divisor for: 115200 bit/s 8N1 on a line without
// a rate of its own, or the rate the sysop set for the port.
TEST(ComSlots, APortIsFoundAtTheLinesHighSpeedOrTheRateTheSysopSet) {
    struct Case {
        const char* name;
        TestLineOptions options;
        uint16_t divisor;
        unsigned lineTold;  // what the line was told of its rate before the program ran
    };
    TestLineOptions rate57600, rate2400, serialPort;
    rate57600.rate = 57600;
    rate2400.rate = 2400;
    serialPort.serialPort = true;
    for (const Case& c :
         {Case{"socket", TestLineOptions(), 1, 0},
          Case{"serial port without a speed", serialPort, 1, 0},
          Case{"rate=57600", rate57600, 2, 57600}, Case{"rate=2400", rate2400, 48, 2400}}) {
        SCOPED_TRACE(c.name);
        TestMachine tm;
        TestLine& line = tm.attachLine(1, c.options);
        EXPECT_EQ(c.lineTold, line.baud());
        uint8_t dll = 0, dlm = 0, lcr = 0;
        tm.run([&] {
            lcr = pcIn(0x3F8 + UART_LCR);
            pcOut(0x3F8 + UART_LCR, UART_LCR_DLAB | lcr);
            dll = pcIn(0x3F8 + UART_DLL);
            dlm = pcIn(0x3F8 + UART_DLM);
            pcOut(0x3F8 + UART_LCR, lcr);
        });
        EXPECT_EQ(c.divisor, dll | dlm << 8);
        EXPECT_EQ(0x03, lcr);  // 8N1
        EXPECT_EQ(c.divisor, comPortUart(1)->divisor());
    }
}

}  // namespace
