// The caller at the far end of a COM port in tests: what it types arrives in the UART, what
// the UART sends is recorded, and the modem lines are under the test's control. Tests get
// one from TestMachine::attachLine.
#ifndef TOLVEK_TESTING_TEST_LINE_H
#define TOLVEK_TESTING_TEST_LINE_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

class Machine;

// Options for a COM port wired to a scripted caller.
struct TestLineOptions {
    uint16_t base = 0;  // 0: the port's standard base
    int irq = -1;       // -1: the port's standard IRQ
    bool uart16450 = false;
    bool paced = false;  // bytes move at the programmed bit rate
    // A real serial port rather than a socket: the chip keeps its own time-out, and bytes the
    // host already has go into the receiver as fast as it takes them.
    bool serialPort = false;
    unsigned rate = 0;  // the sysop's rate= for the port; 0: the line's own (115200)
};

class TestLine {
public:
    virtual ~TestLine() {}
    virtual void send(const std::string& bytes) = 0;  // the caller types
    virtual std::string received() const = 0;         // everything sent to the caller
    virtual void clearReceived() = 0;
    virtual void setDcd(bool on) = 0;  // carrier; on when attached
    virtual void setCts(bool on) = 0;  // on when attached
    virtual void setDsr(bool on) = 0;  // on when attached
    virtual void setRi(bool on) = 0;
    virtual bool dtr() const = 0;
    virtual bool rts() const = 0;
    virtual unsigned baud() const = 0;        // the line's rate (0: none set)
    virtual uint8_t lineControl() const = 0;  // the UART's LCR as last written
    virtual size_t pendingInput() const = 0;  // caller bytes not yet in the UART
};

// Shorthand for conditions on what a caller was sent.
std::function<bool()> callerReceived(TestLine& line, const std::string& text);

// The test machine's wiring: a UART on COM comNumber with a scripted caller at its far end,
// in place of what the port had. The caller lives until the port is wired again.
TestLine& attachTestLine(Machine& m, int comNumber, const TestLineOptions& options);

#endif
