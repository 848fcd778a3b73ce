// Wires a UART to the caller's backend: hands the backend the line's rate and frame decoded
// from the chip's registers, keeps the line's timing rules, and tells the machine which of
// the program's reads mean that it waits on the line.
//
// Unpaced: caller bytes move into the receiver whenever it has room, and a byte written to
// the transmitter goes to the backend's queue at once, so THRE and TEMT come straight
// back. On an unpaced line without bit time of its own (anything but a real serial port)
// nothing waits on the rate the divisor names: the first caller byte after a quiet spell
// goes into the receiver at once, and once the caller's bytes are all in, the FIFO reports
// its time-out at once rather than after four character times. The bytes behind the first
// (a paste) follow no faster than a wire at the programmed rate would bring them, which is
// what the program's receive ring is sized for; they wait on the host meanwhile, and the
// peer sees back-pressure, so none is lost. Paced: one character per character time in each
// direction (start, data, parity and stop bits at the divisor's rate, from the machine's clock),
// and the receiver overruns as the chip does when the program does not keep up. Either way, when
// the backend's queue is full the byte stays in the transmitter (THRE clear) and CTS drops until
// there is room.
//
// Output is coalesced in the backend's queue and written when the machine goes idle (the
// program waits for input or for the transmitter), when much is queued, or a few
// milliseconds after the first unwritten byte.
#ifndef TOLVEK_HOST_COM_LINE_H
#define TOLVEK_HOST_COM_LINE_H

#include <functional>
#include <memory>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/line_backend.h"
#include "platform/host/machine/host_source.h"

struct ComLineHooks {
    std::function<void()> idlePoll;  // the program waits on the line
    std::function<void()> activity;  // the program gave the line work
};

// The rate and frame that a UART's divisor latch and line control register give the line.
LineParameters decodeLineParameters(uint16_t divisor, uint8_t lcr);

class ComLine : public HostSource, public UartLink {
public:
    ComLine(Uart16550& uart, std::unique_ptr<LineBackend> backend, bool paced, Clock& clock,
            ComLineHooks hooks);

    LineBackend& backend() { return *backend_; }

    // HostSource
    void addWaits(WaitSet& waits) override;
    void service(int64_t nowMicros) override;
    int64_t nextDeadline() override;
    bool hasTimedWork() const override { return true; }
    int64_t timedDeadline() override;
    void serviceTimed(int64_t nowMicros) override;
    void sendQueued() override { flush(); }
    // The program ends: what is still in the transmitter and the queue goes to the caller.
    void shutdown() override;

    // UartLink
    void transmitterLoaded() override;
    void modemControlChanged(uint8_t mcr) override;
    void lineParametersChanged(uint16_t divisor, uint8_t lcr) override;
    void receiverReadEmpty() override;
    void lineStatusRead(uint8_t value) override;
    void modemStatusRead(uint8_t value) override;
    void activity() override;

    static const int64_t kFlushDelayMicros = 2000;
    static const size_t kCoalesceBytes = 16384;
    static const int kShutdownWaitMillis = 2000;
    static const int64_t kLateStartMicros = 10000;
    static const int64_t kUnpaced = -1;  // noteQueued on an unpaced line: no time of its own

private:
    void hostIo(int64_t now);
    void flush();
    bool makeRoom();
    void moveOutputUnpaced();
    void moveOutputPaced(int64_t now);
    void startCharacter(int64_t startMicros);
    void moveInputUnpaced();
    void moveInputAtLineRate(int64_t now);
    void moveInputPaced(int64_t now);
    void noteQueued(int64_t pacedNow);  // a byte handed to the backend
    void updateModemLines();
    void noteStatusRead(uint8_t& last, uint8_t value, bool unmet);
    void idlePoll();

    Uart16550& uart_;
    std::unique_ptr<LineBackend> backend_;
    bool paced_;
    bool quietTimeout_;  // the FIFO's time-out is due as soon as the host is empty
    Clock& clock_;
    ComLineHooks hooks_;

    bool transmitHeld_ = false;  // no room in the backend: THRE and CTS held
    uint8_t shiftByte_ = 0;      // paced: the character on the wire
    int64_t txDoneMicros_ = 0;   // paced: when it has been sent
    bool rxBusy_ = false;        // paced: a caller byte is on its way in
    int64_t rxDoneMicros_ = 0;   // paced: when it is in; else when the next may go in
    int64_t firstUnflushedMicros_ = -1;
    bool pollNow_ = true;  // the next service reads the host at once
    int64_t lastIoMicros_ = 0;
    bool haveLines_ = false;
    ModemLines lines_;
    uint8_t lastLsrRead_ = 0, lastMsrRead_ = 0;
};

#endif
