// The caller's end of a COM port on the host: a socket, a terminal, a pseudo-terminal, the
// standard streams, or a scripted caller in tests. It moves bytes and modem lines and is told
// the line's rate and frame; it knows nothing of the UART's registers (ComLine decodes them).
// Host queues are bounded both ways: past the bound the backend stops reading (the peer sees
// back-pressure), it never drops.
#ifndef TOLVEK_HOST_LINE_BACKEND_H
#define TOLVEK_HOST_LINE_BACKEND_H

#include <stddef.h>
#include <stdint.h>

#include "platform/host/devices/modem_lines.h"
#include "platform/host/machine/wait_set.h"

enum class Parity : uint8_t { None, Odd, Even, Mark, Space };
enum class StopBits : uint8_t { One, OneAndHalf, Two };  // one and a half: five data bits only

// The rate and frame the program set on the line.
struct LineParameters {
    unsigned bitsPerSecond = 0;  // 0: no rate (the divisor latch holds zero)
    int dataBits = 8;            // 5 to 8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    bool breakOn = false;  // the line held at space

    bool operator==(const LineParameters&) const = default;
};

class LineBackend {
public:
    virtual ~LineBackend() {}

    // What to wait on while the machine idles: input when there is room for it, output
    // when bytes are queued.
    virtual void addWaits(WaitSet& waits) = 0;
    // Host I/O: reads what the peer sent (as far as the input queue has room) and writes
    // the queued output (as far as the host takes it without blocking).
    virtual void readInput() = 0;
    virtual void flushOutput() = 0;

    // Caller bytes already read from the host, oldest first.
    virtual size_t inputWaiting() const = 0;
    virtual size_t takeInput(uint8_t* out, size_t max) = 0;

    // Room in the output queue, and queueing at most that many bytes.
    virtual size_t sendRoom() const = 0;
    virtual void send(const uint8_t* bytes, size_t count) = 0;
    virtual size_t outputQueued() const = 0;

    // The carrier is gone, and a modem that has lost it delivers nothing more: whatever the
    // host still holds for the UART goes, however much the caller sent before he left.
    virtual void dropInput() {
        uint8_t bytes[256];
        while (inputWaiting() && takeInput(bytes, sizeof bytes) > 0) {
        }
    }

    // Whether bytes cross this line at a bit rate of their own (a real serial port). On a
    // line without one (a socket, a terminal program) a byte is there as soon as it is read.
    virtual bool hasBitTime() const { return false; }
    // The rate the line already runs at, as the BBS or getty left a serial port; 0 for a
    // line with no rate of its own.
    virtual unsigned presetBitsPerSecond() const { return 0; }

    // The modem's status lines; DCD is the caller's connection.
    virtual ModemLines modemLines() = 0;
    // The program's DTR and RTS, and the rate and frame of the line.
    virtual void setModemOutputs(bool dtr, bool rts) { (void)dtr, (void)rts; }
    virtual void setLineParameters(const LineParameters& parameters) { (void)parameters; }
    // The program ends: writes what is queued, waiting at most timeoutMillis for the host.
    virtual void finish(int timeoutMillis) {
        (void)timeoutMillis;
        flushOutput();
    }
    // Time work of the backend itself (a modem-line poll), or INT64_MAX.
    virtual int64_t nextDeadline(int64_t nowMicros) {
        (void)nowMicros;
        return INT64_MAX;
    }
};

#endif
