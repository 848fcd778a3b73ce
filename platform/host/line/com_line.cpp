#include "platform/host/line/com_line.h"

#include <algorithm>

namespace {
// Between idle waits the host is read about this often while the program works; after
// every idle wait at once. Reads that find nothing cost a system call each.
const int64_t kHostReadIntervalMicros = 1000;
}  // namespace

ComLine::ComLine(Uart16550& uart, std::unique_ptr<LineBackend> backend, bool paced, Clock& clock,
                 ComLineHooks hooks)
    : uart_(uart),
      backend_(std::move(backend)),
      paced_(paced),
      quietTimeout_(!paced && !backend_->hasBitTime()),
      clock_(clock),
      hooks_(std::move(hooks)) {
    uart_.setLink(this);
    updateModemLines();
}

void ComLine::addWaits(WaitSet& waits) {
    // The machine is about to wait: whatever the program sent must reach the caller now.
    flush();
    pollNow_ = true;
    backend_->addWaits(waits);
}

// Housekeeping. On a paced line a held character goes on once the host has room again;
// the wire's timing itself is timed work, and so is the caller's input on a line without
// bit time (it comes in at the line's rate).
void ComLine::service(int64_t now) {
    hostIo(now);
    if (paced_) {
        if (transmitHeld_) makeRoom();
    } else {
        moveOutputUnpaced();
        if (!quietTimeout_) moveInputUnpaced();
    }
    updateModemLines();
}

// The receive FIFO's time-out; on a line without bit time the caller's next byte and the
// time-out as soon as the host has nothing more queued; on a paced line the character on
// the wire each way.
int64_t ComLine::timedDeadline() {
    int64_t deadline = uart_.nextDeadline();
    bool loop = uart_.modemControl() & UART_MCR_LOOP;  // the receiver hears only itself
    if (quietTimeout_) {
        if (loop) return deadline;
        if (!backend_->inputWaiting()) return deadline == INT64_MAX ? deadline : 0;  // now
        // A byte held for want of room in the receiver waits for the program to read it.
        return uart_.receiveRoom() > 0 ? std::min(deadline, rxDoneMicros_) : deadline;
    }
    if (!paced_) return deadline;
    // A character held for want of room waits for the host to take bytes (its descriptor
    // is polled for output), not for a time that has already passed.
    if (uart_.shifting() && !transmitHeld_) deadline = std::min(deadline, txDoneMicros_);
    if (rxBusy_) deadline = std::min(deadline, rxDoneMicros_);
    if (!rxBusy_ && !loop && backend_->inputWaiting()) deadline = 0;  // long past: now
    return deadline;
}

void ComLine::serviceTimed(int64_t now) {
    uart_.service(now);
    if (quietTimeout_) moveInputAtLineRate(now);
    if (!paced_) return;
    moveOutputPaced(now);
    moveInputPaced(now);
    updateModemLines();
}

int64_t ComLine::nextDeadline() {
    int64_t deadline = std::min(timedDeadline(), backend_->nextDeadline(clock_.coarseMicros()));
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
    if (pollNow_ || now - lastIoMicros_ >= kHostReadIntervalMicros) {
        pollNow_ = false;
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

// The flush timer starts at the first byte after a flush: at `pacedNow`, the paced line's
// own time, or (kUnpaced) on the coarse clock, read only then, since on an unpaced line the
// timer is housekeeping.
void ComLine::noteQueued(int64_t pacedNow) {
    if (firstUnflushedMicros_ < 0)
        firstUnflushedMicros_ = pacedNow == kUnpaced ? clock_.coarseMicros() : pacedNow;
    if (backend_->outputQueued() >= kCoalesceBytes) flush();
}

bool ComLine::makeRoom() {
    if (backend_->sendRoom() == 0) flush();
    transmitHeld_ = backend_->sendRoom() == 0;
    return !transmitHeld_;
}

void ComLine::moveOutputUnpaced() {
    while (uart_.transmitPending() && makeRoom()) {
        uint8_t byte = uart_.startTransmit();
        backend_->send(&byte, 1);
        uart_.finishTransmit();
        noteQueued(kUnpaced);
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
        if (backend_->inputWaiting()) rxDoneMicros_ += uart_.characterMicros();
        else rxBusy_ = false;
    }
}

// Without carrier nothing more comes in: what the host holds for the receiver is dropped at
// once (and anything the host reads later), so a hang-up after a long burst is seen as soon
// as one at an idle prompt.
void ComLine::updateModemLines() {
    ModemLines lines = backend_->modemLines();
    if (!lines.dcd) {
        backend_->dropInput();
        rxBusy_ = false;
    }
    if (transmitHeld_) lines.cts = false;
    bool same = haveLines_ && lines.cts == lines_.cts && lines.dsr == lines_.dsr &&
                lines.ri == lines_.ri && lines.dcd == lines_.dcd;
    if (same) return;
    haveLines_ = true;
    lines_ = lines;
    uart_.setModemLines(lines);
}

// Unpaced, the byte goes on at once; CTS changes only when the host's queue filled, since
// the host's own lines change only with host I/O, which housekeeping does.
void ComLine::transmitterLoaded() {
    if (!paced_) {
        bool held = transmitHeld_;
        moveOutputUnpaced();
        if (transmitHeld_ != held) updateModemLines();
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
    backend_->setLineParameters(decodeLineParameters(divisor, lcr));
}

// Stick parity sends the parity bit as a constant: 1 (mark) when even parity is off, 0 (space)
// when it is on. The stop bit flag gives one and a half stop bits on a five-bit word.
LineParameters decodeLineParameters(uint16_t divisor, uint8_t lcr) {
    LineParameters p;
    p.bitsPerSecond = divisor ? UART_BASE_BAUD / divisor : 0;
    p.dataBits = UART_LCR_WLEN_BASE + (lcr & UART_LCR_WLEN_MASK);
    bool even = lcr & UART_LCR_EPAR;
    if (!(lcr & UART_LCR_PARITY)) p.parity = Parity::None;
    else if (lcr & UART_LCR_SPAR) p.parity = even ? Parity::Space : Parity::Mark;
    else p.parity = even ? Parity::Even : Parity::Odd;
    if (lcr & UART_LCR_STOP) p.stopBits = p.dataBits == 5 ? StopBits::OneAndHalf : StopBits::Two;
    p.breakOn = lcr & UART_LCR_SBC;
    return p;
}

// The machine's idle rule for the line. A receiver read that finds nothing is a poll for
// input.
void ComLine::receiverReadEmpty() { idlePoll(); }

// A loop that waits for THRE (and finds nothing new) is idle; a send loop that finds THRE set
// each time is not. DR may stand set meanwhile: a byte below the FIFO's trigger waits for its
// time-out, and that needs the time that the idle wait lets pass.
void ComLine::lineStatusRead(uint8_t value) {
    noteStatusRead(lastLsrRead_, value, !(value & UART_LSR_THRE));
}

// Drivers read MSR before every byte (the carrier, CTS) and while they work through received
// bytes; only a loop that finds CTS still clear is waiting for the line.
void ComLine::modemStatusRead(uint8_t value) {
    noteStatusRead(lastMsrRead_, value, !(value & UART_MSR_CTS));
}

// The same status as last time, with what the program waits for still not there. `last`
// takes the value after the idle wait, so reads that the program's interrupt handler makes
// meanwhile are not what the loop's next read is compared with.
void ComLine::noteStatusRead(uint8_t& last, uint8_t value, bool unmet) {
    bool waiting = value == last && unmet;
    if (waiting) idlePoll();
    last = value;
}

// Output is not written here: the program reads MSR before every byte it sends, and a
// write per byte would undo the coalescing. The machine's idle wait flushes instead.
void ComLine::idlePoll() {
    if (hooks_.idlePoll) hooks_.idlePoll();
}

void ComLine::activity() {
    if (hooks_.activity) hooks_.activity();
}
