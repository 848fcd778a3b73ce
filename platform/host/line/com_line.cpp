#include "platform/host/line/com_line.h"

#include <algorithm>

namespace {
// Between idle waits the host is read at least this often, by count of safe points (a
// virtual clock stands still while the program runs) or by time.
const unsigned kServicesPerHostRead = 64;
const int64_t kHostReadIntervalMicros = 1000;
}  // namespace

ComLine::ComLine(Uart16550& uart, std::unique_ptr<LineBackend> backend, bool paced,
                 Clock& clock, ComLineHooks hooks)
    : uart_(uart), backend_(std::move(backend)), paced_(paced),
      quietTimeout_(!paced && !backend_->hasBitTime()), clock_(clock),
      hooks_(std::move(hooks)) {
    uart_.setLink(this);
    updateModemLines();
}

void ComLine::addPollFds(std::vector<pollfd>& fds) {
    // The machine is about to wait: whatever the program sent must reach the caller now.
    flush();
    pollNow_ = true;
    backend_->addPollFds(fds);
}

void ComLine::service(int64_t now) {
    uart_.service(now);
    hostIo(now);
    if (paced_) {
        moveOutputPaced(now);
        moveInputPaced(now);
    } else if (quietTimeout_) {
        moveOutputUnpaced();
        moveInputAtLineRate(now);
    } else {
        moveOutputUnpaced();
        moveInputUnpaced();
    }
    updateModemLines();
}

int64_t ComLine::nextDeadline() {
    int64_t now = clock_.nowMicros();
    int64_t deadline = std::min(uart_.nextDeadline(), backend_->nextDeadline(now));
    // A character held for want of room waits for the host to take bytes (its descriptor
    // is polled for output), not for a time that has already passed.
    if (paced_ && uart_.shifting() && !transmitHeld_) deadline = std::min(deadline, txDoneMicros_);
    if (paced_ && rxBusy_) deadline = std::min(deadline, rxDoneMicros_);
    bool loop = uart_.modemControl() & UART_MCR_LOOP;  // the receiver hears only itself
    if (paced_ && !rxBusy_ && !loop && backend_->inputWaiting()) deadline = now;
    // A byte held for want of room in the receiver waits for the program to read it.
    if (quietTimeout_ && !loop && backend_->inputWaiting() && uart_.receiveRoom() > 0)
        deadline = std::min(deadline, std::max(now, rxDoneMicros_));
    if (firstUnflushedMicros_ >= 0)
        deadline = std::min(deadline, firstUnflushedMicros_ + kFlushDelayMicros);
    return deadline;
}

void ComLine::shutdown() {
    if (paced_ && uart_.shifting()) {
        backend_->send(&shiftByte_, 1);
        uart_.finishTransmit();
    }
    while (uart_.transmitPending()) {
        uint8_t byte = uart_.startTransmit();
        backend_->send(&byte, 1);
        uart_.finishTransmit();
    }
    backend_->finish(kShutdownWaitMillis);
}

void ComLine::hostIo(int64_t now) {
    bool readDue = pollNow_ || ++servicesSinceIo_ >= kServicesPerHostRead ||
                   now - lastIoMicros_ >= kHostReadIntervalMicros;
    if (readDue) {
        pollNow_ = false;
        servicesSinceIo_ = 0;
        lastIoMicros_ = now;
        backend_->readInput();
    }
    bool flushDue = firstUnflushedMicros_ >= 0 && now - firstUnflushedMicros_ >= kFlushDelayMicros;
    if (flushDue || transmitHeld_) flush();
}

// What the host does not take now waits for its descriptor to become writable: the idle
// wait polls it for output and flushes again. A timer for it would wake a program waiting
// for CTS every few milliseconds while the caller reads nothing.
void ComLine::flush() {
    firstUnflushedMicros_ = -1;
    if (backend_->outputQueued() > 0) backend_->flushOutput();
}

void ComLine::noteQueued(int64_t now) {
    if (firstUnflushedMicros_ < 0) firstUnflushedMicros_ = now;
    if (backend_->outputQueued() >= kCoalesceBytes) flush();
}

bool ComLine::makeRoom() {
    if (backend_->sendRoom() == 0) flush();
    transmitHeld_ = backend_->sendRoom() == 0;
    return !transmitHeld_;
}

void ComLine::moveOutputUnpaced() {
    if (!uart_.transmitPending()) return;
    int64_t now = clock_.nowMicros();
    while (uart_.transmitPending() && makeRoom()) {
        uint8_t byte = uart_.startTransmit();
        backend_->send(&byte, 1);
        uart_.finishTransmit();
        noteQueued(now);
    }
}

void ComLine::moveOutputPaced(int64_t now) {
    while (uart_.shifting() && now >= txDoneMicros_) {
        if (!makeRoom()) return;
        backend_->send(&shiftByte_, 1);
        noteQueued(now);
        uart_.finishTransmit();
        // The next character follows on the wire without a gap, however late we look.
        if (uart_.transmitPending()) startCharacter(txDoneMicros_);
    }
}

void ComLine::startCharacter(int64_t startMicros) {
    shiftByte_ = uart_.startTransmit();
    txDoneMicros_ = startMicros + uart_.characterMicros();
}

void ComLine::moveInputUnpaced() {
    uint8_t bytes[UART_FIFO_SIZE];
    while (backend_->inputWaiting() && uart_.receiveRoom() > 0) {
        size_t n = backend_->takeInput(bytes, size_t(uart_.receiveRoom()));
        for (size_t i = 0; i < n; i++) uart_.receiveByte(bytes[i]);
    }
}

// As on the transmitter, a byte taken within kLateStartMicros of its due time keeps its
// place in the stream, so that the host's late wake-ups (its idle wait counts whole
// milliseconds) do not slow a paste below the line's rate, and it never runs faster. A byte
// after a longer quiet spell starts a new stream, at once.
void ComLine::moveInputAtLineRate(int64_t now) {
    if (uart_.modemControl() & UART_MCR_LOOP) return;  // the receiver hears only itself
    int64_t character = uart_.characterMicros();
    while (backend_->inputWaiting() && uart_.receiveRoom() > 0 && now >= rxDoneMicros_) {
        uint8_t byte;
        backend_->takeInput(&byte, 1);
        uart_.receiveByte(byte);
        int64_t onWire = now - rxDoneMicros_ <= kLateStartMicros ? rxDoneMicros_ : now;
        rxDoneMicros_ = onWire + character;
    }
    if (!backend_->inputWaiting()) uart_.receiveLineQuiet();
}

void ComLine::moveInputPaced(int64_t now) {
    if (uart_.modemControl() & UART_MCR_LOOP) return;  // the receiver hears only itself
    if (!rxBusy_) {
        if (!backend_->inputWaiting()) return;
        rxBusy_ = true;
        rxDoneMicros_ = now + uart_.characterMicros();
    }
    while (rxBusy_ && now >= rxDoneMicros_) {
        uint8_t byte;
        backend_->takeInput(&byte, 1);
        uart_.receiveByte(byte);  // overruns when the program has not kept up
        if (backend_->inputWaiting())
            rxDoneMicros_ += uart_.characterMicros();
        else
            rxBusy_ = false;
    }
}

void ComLine::updateModemLines() {
    ModemLines lines = backend_->modemLines();
    if (transmitHeld_) lines.cts = false;
    bool same = haveLines_ && lines.cts == lines_.cts && lines.dsr == lines_.dsr &&
                lines.ri == lines_.ri && lines.dcd == lines_.dcd;
    if (same) return;
    haveLines_ = true;
    lines_ = lines;
    uart_.setModemLines(lines);
}

void ComLine::transmitterLoaded() {
    if (!paced_) {
        moveOutputUnpaced();
        updateModemLines();
        return;
    }
    if (uart_.shifting()) return;
    // A stream the host woke up late for keeps its place on the wire: a byte loaded within
    // kLateStartMicros of the last one's end follows it without a gap, so host jitter does
    // not slow the line below its rate (and the line never runs faster than its rate).
    int64_t now = clock_.nowMicros();
    startCharacter(now - txDoneMicros_ <= kLateStartMicros ? txDoneMicros_ : now);
}

// In loopback the chip holds its modem-control outputs inactive.
void ComLine::modemControlChanged(uint8_t mcr) {
    bool loop = mcr & UART_MCR_LOOP;
    backend_->setModemOutputs(!loop && (mcr & UART_MCR_DTR), !loop && (mcr & UART_MCR_RTS));
}

void ComLine::lineParametersChanged(uint16_t divisor, uint8_t lcr) {
    backend_->setLineParameters(divisor, lcr);
}

// Output is not written here: the program reads MSR before every byte it sends, and a
// write per byte would undo the coalescing. The machine's idle wait flushes instead.
void ComLine::idlePoll() {
    if (hooks_.idlePoll) hooks_.idlePoll();
}

void ComLine::activity() {
    if (hooks_.activity) hooks_.activity();
}
