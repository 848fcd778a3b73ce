// A caller's line whose far end is a test's script. The caller's bytes wait in the script
// until the UART takes them, what the UART sends is kept, and the modem lines, the caller's
// room for more and whether the line has bit time of its own are the test's to set. It goes
// through the same ComLine as the real backends, so pacing, CTS and carrier behave as they
// do on a socket.
#ifndef TOLVEK_TESTING_SCRIPTED_LINE_H
#define TOLVEK_TESTING_SCRIPTED_LINE_H

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <string>

#include "platform/host/line/line_backend.h"

// The caller's side, owned by the test; it outlives the ScriptedLine the port owns.
struct LineScript {
    static const size_t kUnlimited = SIZE_MAX;

    std::deque<uint8_t> input;  // what the caller sent that is not yet in the UART
    std::string sent;           // everything the UART sent the caller
    // How many more bytes the caller takes before it stops reading (back-pressure).
    size_t room = kUnlimited;
    ModemLines lines;               // what the modem shows the UART
    bool dtr = false, rts = false;  // the program's, as the modem sees them
    LineParameters parameters;      // the rate and frame the program last set
    bool bitTime = false;           // a real serial port, not a socket (read once, at wiring)

    void type(const std::string& bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
};

class ScriptedLine : public LineBackend {
public:
    explicit ScriptedLine(LineScript& script) : script_(script) {}

    bool hasBitTime() const override { return script_.bitTime; }
    void addWaits(WaitSet&) override {}
    void readInput() override {}
    void flushOutput() override {}
    size_t inputWaiting() const override { return script_.input.size(); }
    size_t takeInput(uint8_t* out, size_t max) override;
    void dropInput() override { script_.input.clear(); }
    size_t sendRoom() const override;
    void send(const uint8_t* bytes, size_t count) override;
    size_t outputQueued() const override { return 0; }
    ModemLines modemLines() override { return script_.lines; }
    void setModemOutputs(bool dtr, bool rts) override;
    void setLineParameters(const LineParameters& p) override { script_.parameters = p; }

    // What an unlimited caller shows as room: as much as a host line's queue holds.
    static const size_t kQueueRoom = 65536;

private:
    LineScript& script_;
};

#endif
