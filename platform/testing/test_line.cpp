// The scripted caller of the test machine: a ScriptedLine on the port, and the test's handle
// on its script.
#include "platform/testing/test_line.h"

#include <memory>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/line/com_setting.h"
#include "platform/testing/scripted_line.h"

namespace {

class ScriptedCaller : public TestLine {
public:
    explicit ScriptedCaller(int comNumber) : comNumber_(comNumber) {}

    void send(const std::string& bytes) override { script.type(bytes); }
    std::string received() const override { return script.sent; }
    void clearReceived() override { script.sent.clear(); }
    void setDcd(bool on) override { script.lines.dcd = on; }
    void setCts(bool on) override { script.lines.cts = on; }
    void setDsr(bool on) override { script.lines.dsr = on; }
    void setRi(bool on) override { script.lines.ri = on; }
    bool dtr() const override { return script.dtr; }
    bool rts() const override { return script.rts; }
    unsigned baud() const override { return script.parameters.bitsPerSecond; }
    // The line is told the decoded frame only; the register is the chip's (0 once it is gone).
    uint8_t lineControl() const override {
        const Uart16550* uart = comPortUart(comNumber_);
        return uart ? uart->lineControl() : 0;
    }
    size_t pendingInput() const override { return script.input.size(); }

    LineScript script;

private:
    int comNumber_;
};

std::unique_ptr<ScriptedCaller> callers[4];

}  // namespace

TestLine& attachTestLine(Machine& m, int comNumber, const TestLineOptions& options) {
    int slot = (comNumber - 1) & 3;
    ComPortWiring wiring;
    wiring.base = options.base ? options.base : standardComBase(comNumber);
    wiring.irq = options.irq >= 0 ? options.irq : standardComIrq(comNumber);
    wiring.uart16450 = options.uart16450;
    wiring.paced = options.paced;
    wiring.rate = options.rate;
    auto caller = std::make_unique<ScriptedCaller>(comNumber);
    caller->script.bitTime = options.serialPort;
    installComPort(m, comNumber, wiring, std::make_unique<ScriptedLine>(caller->script));
    callers[slot] = std::move(caller);  // the old caller went with the old line
    return *callers[slot];
}

std::function<bool()> callerReceived(TestLine& line, const std::string& text) {
    return [&line, text]() { return line.received().find(text) != std::string::npos; };
}
