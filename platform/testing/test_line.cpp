// The scripted caller of the test machine: a line backend whose far end is the test.
// It goes through the same ComLine as the real backends, so pacing, CTS and carrier
// behave as they do on a socket; what the UART sends is recorded as it leaves the chip.
#include <deque>
#include <memory>
#include <string>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/line/com_setting.h"
#include "platform/host/line/line_backend.h"
#include "platform/testing/test_machine.h"

namespace {

class ScriptedCaller : public TestLine {
public:
    void send(const std::string& bytes) override { input.insert(input.end(), bytes.begin(), bytes.end()); }
    std::string received() const override { return output; }
    void clearReceived() override { output.clear(); }
    void setDcd(bool on) override { lines.dcd = on; }
    void setCts(bool on) override { lines.cts = on; }
    void setDsr(bool on) override { lines.dsr = on; }
    void setRi(bool on) override { lines.ri = on; }
    bool dtr() const override { return dtrOn; }
    bool rts() const override { return rtsOn; }
    unsigned baud() const override { return divisor ? UART_BASE_BAUD / divisor : 0; }
    uint8_t lineControl() const override { return lcr; }
    size_t pendingInput() const override { return input.size(); }

    std::deque<uint8_t> input;
    std::string output;
    ModemLines lines;
    bool dtrOn = false, rtsOn = false;
    uint16_t divisor = 0;
    uint8_t lcr = 0;
};

class ScriptedBackend : public LineBackend {
public:
    ScriptedBackend(ScriptedCaller& caller, bool serialPort)
        : caller_(caller), serialPort_(serialPort) {}

    bool hasBitTime() const override { return serialPort_; }

    void addPollFds(std::vector<pollfd>&) override {}
    void readInput() override {}
    void flushOutput() override {}
    size_t inputWaiting() const override { return caller_.input.size(); }
    size_t takeInput(uint8_t* out, size_t max) override {
        size_t n = 0;
        for (; n < max && !caller_.input.empty(); n++) {
            out[n] = caller_.input.front();
            caller_.input.pop_front();
        }
        return n;
    }
    size_t sendRoom() const override { return kRoom; }
    void send(const uint8_t* bytes, size_t count) override {
        caller_.output.append(reinterpret_cast<const char*>(bytes), count);
    }
    size_t outputQueued() const override { return 0; }
    ModemLines modemLines() override { return caller_.lines; }
    void setModemOutputs(bool dtr, bool rts) override {
        caller_.dtrOn = dtr;
        caller_.rtsOn = rts;
    }
    void setLineParameters(uint16_t divisor, uint8_t lcr) override {
        caller_.divisor = divisor;
        caller_.lcr = lcr;
    }

private:
    static const size_t kRoom = 65536;
    ScriptedCaller& caller_;
    bool serialPort_;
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
    auto caller = std::make_unique<ScriptedCaller>();
    installComPort(m, comNumber, wiring, std::make_unique<ScriptedBackend>(*caller, options.serialPort));
    callers[slot] = std::move(caller);  // the old caller went with the old line
    return *callers[slot];
}

std::function<bool()> callerReceived(TestLine& line, const std::string& text) {
    return [&line, text]() { return line.received().find(text) != std::string::npos; };
}
