// The 16550A's registers, scripted as the program's driver and other DOS software use them.
#include <gtest/gtest.h>

#include "tests/unit/platform/host/devices/port_script.h"

namespace {

// 9600 bit/s, 8 data bits, no parity, one stop bit: ten bits, 1041 us a character.
const std::vector<Step> k9600N81 = {W(UART_LCR, UART_LCR_DLAB), W(UART_DLL, 12), W(UART_DLM, 0),
                                    W(UART_LCR, 0x03)};
// Ten bits at divisor 12 are 10 * 12 * 1000000 / 115200 = 1041.67, cut to whole microseconds as
// characterMicros() is expected to do.
const int kCharacter = 1041;

// The left side is taken by value, so the shared k9600N81 prefix stays unchanged.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const uint8_t kOut2 = UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2;
// Holds only once FCR has turned the FIFO on; tests that leave it off compare with the bare
// UART_IIR values.
const uint8_t kNoInterrupt = UART_IIR_FIFO_ON | UART_IIR_NO_INT;

TEST(UartRegisters, DivisorLatchIsReachedOnlyWithDlabAndSetsTheCharacterTime) {
    PortRig rig;
    // IER and DLM share one address, as do RBR/THR and DLL. IER is set to 1 first, so DLM reading
    // 0 proves that DLAB switched the register, and IER must still be 1 afterwards. The scratch
    // register reads the same with DLAB set.
    rig.run(k9600N81 +
            std::vector<Step>{W(UART_IER, UART_IER_RDI), R(UART_IER, UART_IER_RDI),
                              W(UART_SCR, 0x5A), W(UART_LCR, UART_LCR_DLAB | 0x03), R(UART_DLL, 12),
                              R(UART_DLM, 0), R(UART_SCR, 0x5A), W(UART_DLM, 1), R(UART_DLM, 1),
                              W(UART_LCR, 0x1A),  // 7 data bits, even parity: DLAB off again
                              R(UART_LCR, 0x1A), R(UART_IER, UART_IER_RDI)});
    // DLM 1 and DLL 12 make 256 + 12 = 268, and 115200 / 268 is 429 bit/s in whole numbers.
    EXPECT_EQ((LineParameters{115200 / 268, 7, Parity::Even, StopBits::One, false}),
              rig.caller.parameters);
    // start + 7 data + parity + stop = 10 bits at 115200 / 268
    EXPECT_EQ(10 * 268 * 1000000LL / 115200, rig.uart.characterMicros());
}

// The line is told the rate and frame that the divisor latch and LCR name, never the
// registers themselves.
TEST(UartRegisters, DivisorLatchAndLineControlReachTheLineAsRateAndFrame) {
    struct Case {
        const char* name;
        uint16_t divisor;
        uint8_t lcr;
        LineParameters line;
    };
    // The low two LCR bits give 5 to 8 data bits; bit 2 adds stop bits, one and a half with 5 data
    // bits and two otherwise. Bit 3 turns parity on, bit 4 makes it even and bit 5 makes it stick:
    // 0x29 is odd plus stick, hence mark, and 0x3B even plus stick, hence space. 0x33 lacks bit 3,
    // so its other parity bits count for nothing. Divisor 1047 gives 110 after truncation, and
    // divisor 0 must give rate 0 rather than a division by zero.
    const Case cases[] = {
        {"8N1", 12, 0x03, {9600, 8, Parity::None, StopBits::One, false}},
        {"7E1", 48, 0x1A, {2400, 7, Parity::Even, StopBits::One, false}},
        {"7O2", 3, 0x0E, {38400, 7, Parity::Odd, StopBits::Two, false}},
        {"5N1.5", 1047, 0x04, {110, 5, Parity::None, StopBits::OneAndHalf, false}},
        {"6M1", 1, 0x29, {115200, 6, Parity::Mark, StopBits::One, false}},
        {"8S1", 6, 0x3B, {19200, 8, Parity::Space, StopBits::One, false}},
        {"EvenAndStickWithoutParity", 12, 0x33, {9600, 8, Parity::None, StopBits::One, false}},
        {"Break", 12, 0x43, {9600, 8, Parity::None, StopBits::One, true}},
        {"NoRate", 0, 0x03, {0, 8, Parity::None, StopBits::One, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortRig rig;
        // The frame is written last because that write also clears DLAB.
        rig.run({W(UART_LCR, UART_LCR_DLAB), W(UART_DLL, c.divisor & 0xFF),
                 W(UART_DLM, c.divisor >> 8), W(UART_LCR, c.lcr)});
        const LineParameters& got = rig.caller.parameters;
        EXPECT_EQ(c.line.bitsPerSecond, got.bitsPerSecond);
        EXPECT_EQ(c.line.dataBits, got.dataBits);
        EXPECT_EQ(int(c.line.parity), int(got.parity));
        EXPECT_EQ(int(c.line.stopBits), int(got.stopBits));
        EXPECT_EQ(c.line.breakOn, got.breakOn);
    }
}

TEST(UartRegisters, ReceiveFifoInterruptsAtEachTriggerLevel) {
    struct Case {
        uint8_t fcr;
        int level;
    };
    // FCR bit 0 enables the FIFO and the top two bits choose the trigger.
    for (Case c : {Case{0x01, 1}, Case{0x41, 4}, Case{0x81, 8}, Case{0xC1, 14}}) {
        SCOPED_TRACE(c.level);
        PortRig rig(true, false, true);  // a serial port: bytes below the trigger wait
        // One byte short of the trigger nothing is pending, and "y" completes it. No time passes,
        // so the character timeout cannot be what interrupts. At level 1 the first send is empty.
        rig.run(k9600N81 +
                std::vector<Step>{W(UART_FCR, c.fcr), W(UART_MCR, kOut2), W(UART_IER, UART_IER_RDI),
                                  CallerSends(std::string(c.level - 1, 'x')),
                                  R(UART_IIR, kNoInterrupt), Irq(false), CallerSends("y"),
                                  R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_RDI), Irq(true)});
        // The bytes come out in the order sent, so 'y' is last and leaves the FIFO empty.
        for (int i = 0; i < c.level - 1; i++) rig.run({R(UART_RBR, 'x')});
        rig.run({R(UART_RBR, 'y'), RM(UART_LSR, UART_LSR_DR, 0), R(UART_IIR, kNoInterrupt),
                 Irq(false)});
    }
}

TEST(UartRegisters, PowersOnAt2400BitsEightDataBitsNoParityOneStopBit) {
    PortRig rig;
    rig.run(
        {R(UART_LCR, 0x03), W(UART_LCR, UART_LCR_DLAB | 0x03), R(UART_DLL, 48), R(UART_DLM, 0)});
    // Divisor 48 is 2400 bit/s, which makes a character 4166 us.
    EXPECT_EQ(10 * 48 * 1000000LL / 115200, rig.uart.characterMicros());
}

// A real serial port and a paced line keep the chip's own timing.
TEST(UartRegisters, BytesBelowTheTriggerInterruptAfterFourQuietCharacterTimes) {
    struct Case {
        const char* name;
        bool paced, bitTime;
        // Time the three bytes need to come in; the four quiet characters are counted from its
        // end.
        int arrivalMicros;
    };
    for (Case c :
         {Case{"serial port", false, true, 0}, Case{"paced", true, false, 3 * kCharacter}}) {
        SCOPED_TRACE(c.name);
        PortRig rig(true, c.paced, c.bitTime);
        // With trigger 14, three bytes can only be reported by the timeout. Four characters are
        // 4164 us: at 4154 nothing is pending, 10 us later it is. Once 'b' and 'c' are read the
        // FIFO is empty, and even ten characters of quiet raise nothing.
        rig.run(k9600N81 +
                std::vector<Step>{
                    W(UART_FCR, 0xC1), W(UART_MCR, kOut2), W(UART_IER, UART_IER_RDI),
                    CallerSends("abc"), PassMicros(c.arrivalMicros),
                    PassMicros(4 * kCharacter - 10), R(UART_IIR, kNoInterrupt), PassMicros(10),
                    R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_CTI), Irq(true), R(UART_RBR, 'a'),
                    R(UART_IIR, kNoInterrupt), Irq(false),  // a read restarts the timer
                    PassMicros(4 * kCharacter), R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_CTI),
                    R(UART_RBR, 'b'), R(UART_RBR, 'c'), PassMicros(10 * kCharacter),
                    R(UART_IIR, kNoInterrupt)});
    }
}

// A socket or a terminal program has no bit time: whatever rate the divisor names, a key
// the caller types is reported at the next safe point, with no time passing. Bytes sent
// together follow it at the line's rate, and the last of them is reported at once.
TEST(UartRegisters, OnALineWithoutBitTimeBytesBelowTheTriggerInterruptAtOnce) {
    // These divisors name 300, 9600 and 57600 bit/s, and no rate at all.
    for (uint16_t divisor : {uint16_t(384), uint16_t(12), uint16_t(2), uint16_t(0)}) {
        SCOPED_TRACE(divisor);
        PortRig rig;
        int64_t start = rig.clock.now();
        rig.run({W(UART_LCR, UART_LCR_DLAB), W(UART_DLL, divisor & 0xFF), W(UART_DLM, divisor >> 8),
                 W(UART_LCR, 0x03), W(UART_FCR, 0xC1), W(UART_MCR, kOut2),
                 W(UART_IER, UART_IER_RDI), CallerSends("k"),
                 R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_CTI), Irq(true), R(UART_RBR, 'k'),
                 R(UART_IIR, kNoInterrupt), Irq(false)});
        EXPECT_EQ(start, rig.clock.now());
        const int character = int(rig.uart.characterMicros());
        // After the quiet spell 'a' is in the FIFO at once, yet raises no interrupt because more
        // is on its way. At divisor 12 'c' is due 2 * 1041 = 2082 us later: 2081 is still silent,
        // 2082 reports. Here reading 'a' does not clear the timeout, since 'b' and 'c' remain and
        // nothing else is coming.
        rig.run({PassMicros(10 * character + int(ComLine::kLateStartMicros)),  // a quiet spell
                 CallerSends("abc"), R(UART_IIR, kNoInterrupt),
                 RM(UART_LSR, UART_LSR_DR, UART_LSR_DR), PassMicros(2 * character - 1),
                 R(UART_IIR, kNoInterrupt), PassMicros(1),
                 R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_CTI), Irq(true), R(UART_RBR, 'a'),
                 R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_CTI), R(UART_RBR, 'b'), R(UART_RBR, 'c'),
                 R(UART_IIR, kNoInterrupt), Irq(false)});
    }
}

TEST(UartRegisters, InterruptIdentificationFollowsPriority) {
    PortRig rig(true, true);  // paced, so that the caller can overrun the FIFO
    // The FIFO holds 16 bytes, so the 17th sets the overrun bit. IER is opened only after the
    // carrier has dropped, so all four sources are pending together and IIR has to rank them.
    // Reading LSR clears the line status source and uncovers received data.
    rig.run(k9600N81 +
            std::vector<Step>{W(UART_FCR, 0x01), W(UART_MCR, kOut2), R(UART_MSR, 0xB0),
                              CallerSends(std::string(17, 'z')), PassMicros(17 * kCharacter),
                              Carrier(false), W(UART_IER, UART_IER_MASK), Irq(true),
                              R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_RLSI),
                              RM(UART_LSR, UART_LSR_OE | UART_LSR_DR, UART_LSR_OE | UART_LSR_DR),
                              R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_RDI)});
    // The trigger is 1, so received data stays the highest source until all 16 bytes are read.
    for (int i = 0; i < 16; i++) rig.run({R(UART_RBR, 'z')});
    // Modem status comes last and is cleared by reading MSR, which lets the IRQ line fall.
    rig.run({R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_THRI),  // reading it acknowledges THRE
             R(UART_IIR, UART_IIR_FIFO_ON | UART_IIR_MSI),
             R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DDCD), R(UART_IIR, kNoInterrupt),
             Irq(false)});
}

TEST(UartRegisters, ModemStatusDeltasLatchUntilRead) {
    PortRig rig;
    // Each MSR read clears the deltas, so the same lines read again show none. The ring indicator
    // latches only on its falling edge: TERI appears after Ring(false), not after Ring(true).
    rig.run({R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DCD), Ring(true),
             R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DCD | UART_MSR_RI), Ring(false),
             R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DCD | UART_MSR_TERI),
             R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DCD), Carrier(false), Carrier(true),
             Carrier(false),  // two changes, one delta
             R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR | UART_MSR_DDCD),
             R(UART_MSR, UART_MSR_CTS | UART_MSR_DSR)});
}

TEST(UartRegisters, LoopbackTurnsTransmitIntoReceiveAndOutputsIntoInputs) {
    PortRig rig;
    // Inside the chip DTR feeds DSR, RTS feeds CTS, OUT1 feeds RI and OUT2 feeds DCD, so each MCR
    // value shows up as its own pair of MSR lines. 'L' must come back ahead of the 'c' sent before
    // it.
    rig.run(k9600N81 +
            std::vector<Step>{
                W(UART_FCR, 0x01), W(UART_MCR, UART_MCR_LOOP | UART_MCR_DTR | UART_MCR_OUT2),
                RM(UART_MSR, UART_MSR_LINES, UART_MSR_DSR | UART_MSR_DCD),
                W(UART_MCR, UART_MCR_LOOP | UART_MCR_RTS | UART_MCR_OUT1),
                RM(UART_MSR, UART_MSR_LINES, UART_MSR_CTS | UART_MSR_RI), CallerSends("c"),
                W(UART_THR, 'L'), R(UART_RBR, 'L'), RM(UART_LSR, UART_LSR_DR, 0),
                W(UART_MCR, kOut2), R(UART_RBR, 'c')  // the caller's byte waited outside
            });
    // The looped 'L' never went out to the caller.
    EXPECT_EQ("", rig.caller.sent);
    EXPECT_TRUE(rig.caller.dtr);
}

TEST(UartRegisters, Out2GatesTheInterruptOntoTheBus) {
    PortRig rig;
    // Reading IIR acknowledges the transmitter interrupt, so IER is cleared and set again to raise
    // it anew before OUT2 is tried. Dropping OUT2 then lowers the IRQ line. The FIFO is off, so
    // IIR carries no FIFO bits.
    rig.run({W(UART_MCR, UART_MCR_DTR | UART_MCR_RTS), W(UART_IER, UART_IER_THRI),
             R(UART_IIR, UART_IIR_THRI), Irq(false),  // pending in the chip, not on the bus
             W(UART_IER, 0), W(UART_IER, UART_IER_THRI), W(UART_MCR, kOut2), Irq(true),
             W(UART_MCR, UART_MCR_DTR), Irq(false)});
}

TEST(Uart16450, HasNoFifoAndOverwritesAnUnreadByte) {
    PortRig rig(false, true);
    // The FCR write has no effect, as IIR without FIFO bits shows. '2' arrives one character after
    // '1' and replaces it, which sets overrun. Reading LSR clears that bit and reading '2' clears
    // data ready, so the last check finds both at 0.
    rig.run(k9600N81 +
            std::vector<Step>{W(UART_FCR, 0xC1), R(UART_IIR, UART_IIR_NO_INT), CallerSends("12"),
                              PassMicros(2 * kCharacter),
                              RM(UART_LSR, UART_LSR_OE | UART_LSR_DR, UART_LSR_OE | UART_LSR_DR),
                              R(UART_RBR, '2'), RM(UART_LSR, UART_LSR_OE | UART_LSR_DR, 0)});
}

}  // namespace
