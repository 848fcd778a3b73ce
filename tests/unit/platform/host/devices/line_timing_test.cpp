// The line's timing rules as the UART shows them: paced characters at the divisor's rate,
// and a caller with no room holding THRE and CTS.
#include <gtest/gtest.h>

#include "tests/unit/platform/host/devices/port_script.h"

namespace {

TEST(LineTiming, PacedTransmitterSendsOneCharacterPerCharacterTime) {
    PortRig rig(true, true);
    rig.run({W(UART_LCR, UART_LCR_DLAB), W(UART_DLL, 3), W(UART_LCR, 0x03), W(UART_FCR, 0x01)});
    const int64_t character = rig.uart.characterMicros();  // 38400 bit/s, 8N1
    ASSERT_EQ(260, character);
    int64_t start = rig.clock.now();
    for (int i = 0; i < 100; i++) {
        while (!(rig.inb(UART_LSR) & UART_LSR_THRE))
            rig.pass(rig.line->nextDeadline() - rig.clock.now());
        rig.outb(UART_THR, uint8_t('0' + i % 10));
    }
    while (!(rig.inb(UART_LSR) & UART_LSR_TEMT))
        rig.pass(rig.line->nextDeadline() - rig.clock.now());
    EXPECT_EQ(100 * character, rig.clock.now() - start);
    EXPECT_EQ(100u, rig.caller.sent.size());
    EXPECT_EQ("0123456789", rig.caller.sent.substr(90));
}

TEST(LineTiming, CallerWithoutRoomHoldsThreAndCtsUntilItTakesBytesAgain) {
    PortRig rig;
    rig.run({
        W(UART_FCR, 0x01),
        R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DCD),
        CallerRoom(1),
        W(UART_THR, 'a'),
        W(UART_THR, 'b'),
        RM(UART_LSR, UART_LSR_THRE | UART_LSR_TEMT, 0),
        R(UART_MSR, UART_MSR_DSR | UART_MSR_DCD | UART_MSR_DCTS),
        CallerRoom(10),
        RM(UART_LSR, UART_LSR_THRE | UART_LSR_TEMT, UART_LSR_THRE | UART_LSR_TEMT),
        R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DCD | UART_MSR_DCTS),
    });
    EXPECT_EQ("ab", rig.caller.sent);
}

// A paste on a socket comes in no faster than a wire at the programmed rate would bring it,
// its first byte at once; the FIFO never overruns, however long the program leaves it full,
// and nothing is lost.
TEST(LineTiming, APasteWithoutBitTimeComesAtTheLineRateAndNothingIsLost) {
    PortRig rig;
    rig.run({W(UART_LCR, UART_LCR_DLAB), W(UART_DLL, 12), W(UART_LCR, 0x03), W(UART_FCR, 0x01)});
    const int64_t character = rig.uart.characterMicros();  // 9600 bit/s, 8N1
    std::string paste;
    for (int i = 0; i < 5000; i++) paste += char('!' + i % 90);
    rig.caller.input.assign(paste.begin(), paste.end());
    int64_t start = rig.clock.now();
    std::string got;
    std::vector<int64_t> arrivals;
    while (got.size() < paste.size() && rig.clock.now() - start < 10 * 1000000) {
        // Now and then the program leaves the FIFO alone for a hundred characters.
        if (got.size() % 1000 == 500) rig.pass(100 * character);
        uint8_t lsr = rig.inb(UART_LSR);
        ASSERT_FALSE(lsr & UART_LSR_OE) << "after " << got.size() << " bytes";
        if (!(lsr & UART_LSR_DR)) {
            rig.pass(rig.line->nextDeadline() - rig.clock.now());
            continue;
        }
        while (rig.inb(UART_LSR) & UART_LSR_DR) {
            got += char(rig.inb(UART_RBR));
            arrivals.push_back(rig.clock.now());
        }
    }
    EXPECT_EQ(paste, got);
    ASSERT_EQ(paste.size(), arrivals.size());
    EXPECT_EQ(start, arrivals[0]) << "the first byte at once";
    // Over any stretch the bytes come no faster than one a character.
    for (size_t i = 100; i < arrivals.size(); i += 100)
        EXPECT_GE(arrivals[i] - arrivals[i - 100] + 16 * character, 100 * character) << i;
}

}  // namespace
