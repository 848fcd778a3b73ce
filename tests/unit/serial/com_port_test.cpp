// Opening, setting and closing the caller's UART, checked against the device model's ports.
#include <gtest/gtest.h>

#include "serial/uart_registers.h"
#include "serial_fixture.h"

namespace {

// COM1 and COM2 open at these standard bases even when the configuration names another one. Tests
// that program a UART by hand add the UART_ offsets to them.
const uint16_t kCom1 = 0x3F8, kCom2 = 0x2F8;

// One open that must succeed. Wiring and choice are given separately and have to agree for COM3
// and COM4, whose base and IRQ come from the configuration. Vector is 8 plus the IRQ and irqBit is
// 1 shifted left by it, so IRQ 5 gives 0Dh and 20h.
struct OpenCase {
    const char* name;
    int com;                 // the COM number the caller is wired to
    TestLineOptions wiring;  // where the machine puts that UART
    PortChoice choice;       // what the drop file and configuration say
    uint16_t base;
    uint8_t vector;
    uint8_t irqBit;
};

TestLineOptions at(uint16_t base, int irq) {
    TestLineOptions o;
    o.base = base;
    o.irq = irq;
    return o;
}

// The defaults suit COM3. The Com2 row passes them unchanged and still expects base 2F8h and
// vector 0Bh, so index 1 must ignore both.
PortChoice com(int16_t index, int16_t irq = 4, int16_t base = 0x3E8) {
    PortChoice p;
    p.comIndex = index;
    p.irq = irq;
    p.base = base;
    return p;
}

const OpenCase kOpens[] = {
    {"Com1", 1, {}, com(0), 0x3F8, 0x0C, 0x10},
    {"Com2", 2, {}, com(1), 0x2F8, 0x0B, 0x08},
    {"Com3OnIrq2At3E8", 3, at(0x3E8, 2), com(2, 2, 0x3E8), 0x3E8, 0x0A, 0x04},
    {"Com4SharesTheConfiguredBaseAndIrq", 4, at(0x2E8, 5), com(3, 5, 0x2E8), 0x2E8, 0x0D, 0x20},
    {"Com3OnIrq7", 3, at(0x3E8, 7), com(2, 7, 0x3E8), 0x3E8, 0x0F, 0x80},
};

class PortOpen : public ::testing::TestWithParam<OpenCase> {};

// FIFOs on with the 14-byte trigger (the transmitter is idle), DTR RTS OUT2, the receive
// interrupt, then the IRQ unmasked; closing undoes it in reverse and leaves MCR alone.
TEST_P(PortOpen, ProgramsTheUartAndPicInOrderAndUndoesItOnClose) {
    const OpenCase& c = GetParam();
    TestMachine m;
    TestLine& caller = m.attachLine(c.com, c.wiring);
    uint8_t maskBefore = 0;
    FarPtr oldVector{}, openVector{}, closedVector{}, handler{};
    std::vector<PortWrite> opening, closing;
    int code = m.run([&] {
        // Read before the open, so the expected masks build on whatever the machine started with.
        maskBefore = pcIn(0x21);
        oldVector = pcGetVector(c.vector);
        // The log's size serves as a bookmark. uartAndPicWrites copies what follows it, so mark
        // can be reused for the closing half.
        size_t mark = m.portWrites().size();
        openPort(c.choice);
        openVector = pcGetVector(c.vector);
        handler = pcMakeHandler(comReceiveIsr);
        opening = uartAndPicWrites(m, mark, c.base);
        mark = m.portWrites().size();
        comClose();
        closing = uartAndPicWrites(m, mark, c.base);
        closedVector = pcGetVector(c.vector);
    });
    ASSERT_EQ(code, +TestMachine::kReturned);  // the port opened
    // Only this IRQ's bit may change: with IRQ 4 a mask of B8h would become A8h. The cast is
    // needed because ~ yields an int.
    uint8_t enabled = (uint8_t)(maskBefore & ~c.irqBit);
    // The comparison includes the order. DLL and DLM share their addresses with the data and
    // interrupt enable registers, so LCR 80h must come before the divisor and 03h after it. 115200
    // / 2400 = 48 fits the low byte, which leaves DLM at 0.
    std::vector<PortWrite> wantOpen = {
        {(uint16_t)(c.base + UART_FCR), 0xC1},
        {(uint16_t)(c.base + UART_MCR), 0x0B},
        {(uint16_t)(c.base + UART_IER), 0x01},
        {0x21, enabled},
        // comSetLine at 2400: DLAB, divisor 48, 8N1
        {(uint16_t)(c.base + UART_LCR), 0x80},
        {(uint16_t)(c.base + UART_DLL), 48},
        {(uint16_t)(c.base + UART_DLM), 0},
        {(uint16_t)(c.base + UART_LCR), 0x03},
    };
    EXPECT_EQ(opening, wantOpen);
    // The list has no MCR write, which is why DTR and RTS are still up in the checks below.
    std::vector<PortWrite> wantClose = {
        {(uint16_t)(c.base + UART_IER), 0x00},
        {(uint16_t)(c.base + UART_FCR), 0x00},
        {0x21, (uint8_t)(enabled | c.irqBit)},
    };
    EXPECT_EQ(closing, wantClose);
    EXPECT_EQ(openVector, handler);
    EXPECT_EQ(closedVector, oldVector);
    EXPECT_TRUE(caller.dtr()) << "the modem must keep the call for the BBS";
    EXPECT_TRUE(caller.rts());
    EXPECT_EQ(caller.baud(), 2400u);
    EXPECT_EQ(portOpen, 0);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortOpen, ::testing::ValuesIn(kOpens),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedOpen {
    const char* name;
    bool wireCom3;  // a UART at 3E8h IRQ 4 for the COM3 cases
    PortChoice choice;
    int failAllocation;
};

// The last five rows attach a COM3 UART, so their refusal comes from the index, the IRQ or the
// allocation and not from a silent port. IRQ 2 and 7 open in kOpens, while 1 and 9 are refused
// here.
const RefusedOpen kRefused[] = {
    {"NoUartAnswers", false, com(1), 0},
    {"DropFileNamesCom5", true, com(4), 0},
    {"NegativePortIndex", true, com(-1), 0},
    {"Com3WithIrq9", true, com(2, 9, 0x3E8), 0},
    {"Com3WithIrq1", true, com(2, 1, 0x3E8), 0},
    {"RingCannotBeAllocated", true, com(2, 4, 0x3E8), 1},
};

class PortRefused : public ::testing::TestWithParam<RefusedOpen> {};

TEST_P(PortRefused, FailsWithNothingWrittenOrHooked) {
    const RefusedOpen& c = GetParam();
    TestMachine m;
    if (c.wireCom3) m.attachLine(3, at(0x3E8, 4));
    // A refusal is 1, so starting at -1 exposes a run that never reached comOpen.
    int16_t result = -1;
    size_t writesBefore = 0, writesAfter = 0;
    std::vector<FarPtr> before, after;
    m.run([&] {
        // Vectors 08h to 0Fh belong to IRQ 0 to 7. Comparing all eight also catches a hook left on
        // a line other than the chosen one.
        for (uint8_t v = 0x08; v <= 0x0F; v++) before.push_back(pcGetVector(v));
        writesBefore = m.portWrites().size();
        if (c.failAllocation) m.failAllocation(c.failAllocation);
        // openPort would not do here: a port that fails to open ends the run, and the results
        // below would not be collected.
        prepareRemote(c.choice);
        result = comOpen(RING_SIZE, c.choice.irq, c.choice.base);
        writesAfter = m.portWrites().size();
        for (uint8_t v = 0x08; v <= 0x0F; v++) after.push_back(pcGetVector(v));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(writesAfter, writesBefore);
    EXPECT_EQ(after, before);
    EXPECT_EQ(portOpen, 0);
    EXPECT_EQ(rxRing.block, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, PortRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PortOpen, A16450WithoutFifoOpensAndStillReceives) {
    TestMachine m;
    TestLineOptions wiring;
    wiring.uart16450 = true;
    TestLine& caller = m.attachLine(2, wiring);
    std::string got;
    int code = m.run([&] {
        openPort();
        caller.send("hello");
        letCallerBytesArrive(caller);
        got = drainRing();
    });
    EXPECT_EQ(code, +TestMachine::kReturned);
    EXPECT_EQ(got, "hello");
}

// A byte still going out at open time keeps the receive trigger at one byte.
TEST(PortOpen, ABusyTransmitterGetsTheOneByteTrigger) {
    TestMachine m;
    TestLineOptions wiring;
    wiring.paced = true;
    m.attachLine(2, wiring);
    std::vector<PortWrite> fifoWrites;
    m.run([&] {
        // Divisor 0180h is 384 and 115200 / 384 = 300, so the ten bits of 'x' take about 33 ms and
        // are still leaving when comOpen runs.
        pcOut(kCom2 + UART_LCR, 0x80);  // the BBS left the line at 300 bit/s
        pcOut(kCom2 + UART_DLL, 0x80);
        pcOut(kCom2 + UART_DLM, 0x01);
        pcOut(kCom2 + UART_LCR, 0x03);
        pcOut(kCom2 + UART_THR, 'x');
        size_t mark = m.portWrites().size();
        prepareRemote(PortChoice());
        comOpen(RING_SIZE, 4, 0x3E8);
        for (const PortWrite& w : uartAndPicWrites(m, mark, kCom2))
            if (w.port == kCom2 + UART_FCR) fifoWrites.push_back(w);
    });
    // Both writes are expected: C1h turns the FIFOs on with the 14-byte trigger, then 01h keeps
    // them on and lowers the trigger.
    std::vector<PortWrite> want = {{kCom2 + UART_FCR, 0xC1}, {kCom2 + UART_FCR, 0x01}};
    EXPECT_EQ(fifoWrites, want);
}

// A result of 0 means the line was set and 2 that the request was refused. The LCR value is the
// data bits minus 5, plus 18h for even parity: 7E gives 2 + 18h = 1Ah. That equals the BBS's own
// frame, so in EvenParitySevenBits only the rate of 2400 shows that the change was made.
struct LineCase {
    const char* name;
    uint16_t rate;
    int16_t evenParity, dataBits;
    int16_t result;
    unsigned baud;  // what the line runs at afterwards
    uint8_t lineControl;
};

// The BBS left the line at 9600 bit/s, 7E1 (LCR 1Ah); a refusal keeps exactly that.
const LineCase kLines[] = {
    {"Rate300", 300, 0, 8, 0, 300, 0x03},
    {"Rate1200", 1200, 0, 8, 0, 1200, 0x03},
    {"Rate2400", 2400, 0, 8, 0, 2400, 0x03},
    {"Rate4800", 4800, 0, 8, 0, 4800, 0x03},
    {"Rate9600", 9600, 0, 8, 0, 9600, 0x03},
    {"Rate19200", 19200, 0, 8, 0, 19200, 0x03},
    {"Rate38400", 38400, 0, 8, 0, 38400, 0x03},
    {"EvenParitySevenBits", 2400, 1, 7, 0, 2400, 0x1A},
    {"FiveDataBits", 2400, 0, 5, 0, 2400, 0x00},
    {"Rate57600HasNoDivisor", 57600, 0, 8, 2, 9600, 0x1A},
    {"Rate14400HasNoDivisor", 14400, 0, 8, 2, 9600, 0x1A},
    {"Rate600HasNoDivisor", 600, 0, 8, 2, 9600, 0x1A},
    {"ParityFlagTwo", 2400, 2, 8, 2, 9600, 0x1A},
    {"NineDataBits", 2400, 0, 9, 2, 9600, 0x1A},
    {"FourDataBits", 2400, 0, 4, 2, 9600, 0x1A},
};

class LineSettings : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineSettings, SetsTheDivisorAndFrameOrLeavesTheBbsSettings) {
    const LineCase& c = GetParam();
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    int16_t result = -1;
    size_t before = 0, after = 0;
    m.run([&] {
        PortChoice p;
        p.rate = c.rate;
        prepareRemote(p);
        comOpen(RING_SIZE, 4, 0x3E8);
        // Written after comOpen and before the count is taken, so the BBS's settings are in force
        // but not counted. Divisor 12 is 115200 / 9600.
        pcOut(kCom2 + UART_LCR, 0x80);
        pcOut(kCom2 + UART_DLL, 12);
        pcOut(kCom2 + UART_DLM, 0);
        pcOut(kCom2 + UART_LCR, 0x1A);
        before = m.portWrites().size();
        result = comSetLine(c.evenParity, c.dataBits);
        after = m.portWrites().size();
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(caller.baud(), c.baud);
    EXPECT_EQ(caller.lineControl(), c.lineControl);
    // Unchanged settings alone would also fit a change that was put back; the equal counts rule
    // that out.
    if (c.result != 0) {
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSettings, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineSettings, NoUartAnswersGivesOneAndWritesNothing) {
    TestMachine m;
    int16_t result = -1;
    size_t before = 0, after = 0;
    m.run([&] {
        // comOpen is skipped, so the session and register fields are filled by hand. Rate and
        // frame are valid, which leaves the silent port as the reason for the 1.
        SessionInfo.comIndex = 0;
        SessionInfo.portRate = 2400;
        ComPort.rbr = kCom1 + UART_RBR;
        ComPort.lsr = kCom1 + UART_LSR;
        ComPort.lcr = kCom1 + UART_LCR;
        before = m.portWrites().size();
        result = comSetLine(0, 8);
        after = m.portWrites().size();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(after, before);
}

TEST(PortClose, DoesNothingWhenThePortWasNeverOpened) {
    TestMachine m;
    // A UART is attached, so the lack of writes comes from the port not being open and not from
    // missing hardware.
    m.attachLine(2);
    size_t before = 0, after = 0;
    m.run([&] {
        before = m.portWrites().size();
        comClose();
        after = m.portWrites().size();
    });
    EXPECT_EQ(after, before);
}

}  // namespace
