#include "platform/host/devices/uart16550.h"

#include <stdint.h>

namespace {

// The receive FIFO reports a time-out after four character times without a byte coming in
// or being read.
constexpr int kTimeoutCharacters = 4;

uint8_t statusBits(const ModemLines& lines) {
    return (lines.cts ? UART_MSR_CTS : 0) | (lines.dsr ? UART_MSR_DSR : 0) |
           (lines.ri ? UART_MSR_RI : 0) | (lines.dcd ? UART_MSR_DCD : 0);
}

}  // namespace

Uart16550::Uart16550(uint16_t base, int irq, bool hasFifo, IrqLines& irqs, Clock& clock)
    : base_(base), irq_(irq), hasFifo_(hasFifo), irqs_(irqs), clock_(clock) {
    updateModemStatus(statusBits(modem_));
    s_.msr &= ~UART_MSR_DELTAS;  // the lines were already there at power-on
}

uint8_t Uart16550::ioRead(uint16_t port) { return readRegister((port - base_) & 7); }

void Uart16550::ioWrite(uint16_t port, uint8_t value) { writeRegister((port - base_) & 7, value); }

uint8_t Uart16550::readRegister(uint16_t offset) {
    bool dlab = s_.lcr & UART_LCR_DLAB;
    switch (offset) {
    case UART_RBR: return dlab ? uint8_t(s_.divisor & 0xFF) : readReceiver();
    case UART_IER: return dlab ? uint8_t(s_.divisor >> 8) : s_.ier;
    case UART_IIR: return readIir();
    case UART_LCR: return s_.lcr;
    case UART_MCR: return s_.mcr;
    case UART_LSR: return readLsr();
    case UART_MSR: return readMsr();
    default: return s_.scr;
    }
}

void Uart16550::writeRegister(uint16_t offset, uint8_t value) {
    bool dlab = s_.lcr & UART_LCR_DLAB;
    switch (offset) {
    case UART_THR:
        if (!dlab) return writeTransmitter(value);
        s_.divisor = uint16_t((s_.divisor & 0xFF00) | value);
        if (link_) link_->lineParametersChanged(s_.divisor, s_.lcr);
        return;
    case UART_IER:
        if (dlab) {
            s_.divisor = uint16_t((s_.divisor & 0x00FF) | (value << 8));
            if (link_) link_->lineParametersChanged(s_.divisor, s_.lcr);
            return;
        }
        // Enabling the THRE interrupt while the holding register is empty interrupts at
        // once; drivers that prime their transmitter this way rely on it.
        if ((value & UART_IER_THRI) && !(s_.ier & UART_IER_THRI) && (s_.lsr & UART_LSR_THRE))
            s_.thriPending = true;
        s_.ier = value & UART_IER_MASK;
        break;
    case UART_FCR: writeFifoControl(value); break;
    case UART_LCR:
        s_.lcr = value;
        if (link_) link_->lineParametersChanged(s_.divisor, s_.lcr);
        break;
    case UART_MCR: writeModemControl(value); break;
    case UART_LSR: break;  // factory test register: writes have no defined effect
    case UART_MSR: break;
    default: s_.scr = value; break;
    }
    updateIrq();
}

uint8_t Uart16550::readReceiver() {
    if (s_.rx.count == 0) {
        if (link_) link_->receiverReadEmpty();
        return s_.rbr;
    }
    s_.rbr = s_.rx.pop();
    if (s_.rx.count == 0) s_.lsr &= ~UART_LSR_DR;
    s_.lastReceiveActivity = clock_.nowMicros();
    s_.timeoutPending = false;
    updateIrq();
    return s_.rbr;
}

uint8_t Uart16550::readIir() {
    uint8_t value = s_.iir | (fifoMode() ? UART_IIR_FIFO_ON : 0);
    // Reading IIR while it shows THRE is what acknowledges that interrupt.
    if (s_.iir == UART_IIR_THRI) {
        s_.thriPending = false;
        updateIrq();
    }
    return value;
}

uint8_t Uart16550::readLsr() {
    uint8_t value = s_.lsr;
    s_.lsr &= ~(UART_LSR_ERRORS | UART_LSR_FIFOE);
    if (link_) link_->lineStatusRead(value);
    if (value & UART_LSR_ERRORS) updateIrq();
    return value;
}

uint8_t Uart16550::readMsr() {
    uint8_t value = s_.msr;
    s_.msr &= ~UART_MSR_DELTAS;
    if (link_) link_->modemStatusRead(value);
    if (value & UART_MSR_DELTAS) updateIrq();
    return value;
}

void Uart16550::writeTransmitter(uint8_t value) {
    s_.thriPending = false;
    if (s_.mcr & UART_MCR_LOOP) {
        // The transmitter feeds the receiver directly; the holding register is free again.
        receiveByteInternal(value);
        s_.thriPending = true;
        updateIrq();
        if (link_) link_->activity();
        return;
    }
    if (s_.tx.count < fifoDepth())
        s_.tx.push(value);  // else: a write to a full transmitter is lost, as on the chip
    s_.lsr &= ~(UART_LSR_THRE | UART_LSR_TEMT);
    updateIrq();
    if (link_) {
        link_->activity();
        link_->transmitterLoaded();
    }
}

void Uart16550::writeFifoControl(uint8_t value) {
    if (!hasFifo_) return;  // a 16450 has no FIFO control register
    bool wasEnabled = s_.fcr & UART_FCR_ENABLE;
    bool enable = value & UART_FCR_ENABLE;
    if (wasEnabled != enable) {
        clearReceiver();
        clearTransmitter();
    }
    if (!enable) {
        s_.fcr = 0;
        return;
    }
    if (value & UART_FCR_CLEAR_RCVR) clearReceiver();
    if (value & UART_FCR_CLEAR_XMIT) clearTransmitter();
    s_.fcr = value & (UART_FCR_ENABLE | UART_FCR_DMA_SELECT | UART_FCR_TRIGGER_MASK);
}

void Uart16550::writeModemControl(uint8_t value) {
    s_.mcr = value & UART_MCR_MASK;
    updateModemStatus(s_.mcr & UART_MCR_LOOP ? statusBits(loopbackLines()) : statusBits(modem_));
    if (link_) link_->modemControlChanged(s_.mcr);
}

void Uart16550::clearReceiver() {
    s_.rx.clear();
    s_.lsr &= ~UART_LSR_DR;
    s_.timeoutPending = false;
}

void Uart16550::clearTransmitter() {
    s_.tx.clear();
    s_.lsr |= UART_LSR_THRE;
    if (!s_.tsrBusy) s_.lsr |= UART_LSR_TEMT;
}

// In loopback the modem-control outputs drive the status inputs: DTR to DSR, RTS to CTS,
// OUT1 to RI and OUT2 to DCD.
ModemLines Uart16550::loopbackLines() const {
    ModemLines lines;
    lines.dsr = s_.mcr & UART_MCR_DTR;
    lines.cts = s_.mcr & UART_MCR_RTS;
    lines.ri = s_.mcr & UART_MCR_OUT1;
    lines.dcd = s_.mcr & UART_MCR_OUT2;
    return lines;
}

void Uart16550::updateModemStatus(uint8_t lines) {
    uint8_t old = s_.msr & UART_MSR_LINES;
    uint8_t changed = old ^ lines;
    uint8_t deltas = 0;
    if (changed & UART_MSR_CTS) deltas |= UART_MSR_DCTS;
    if (changed & UART_MSR_DSR) deltas |= UART_MSR_DDSR;
    if (changed & UART_MSR_DCD) deltas |= UART_MSR_DDCD;
    if ((old & UART_MSR_RI) && !(lines & UART_MSR_RI)) deltas |= UART_MSR_TERI;
    s_.msr = uint8_t((s_.msr & UART_MSR_DELTAS) | deltas | lines);
}

int Uart16550::triggerLevel() const {
    switch (s_.fcr & UART_FCR_TRIGGER_MASK) {
    case UART_FCR_TRIGGER_1: return 1;
    case UART_FCR_TRIGGER_4: return 4;
    case UART_FCR_TRIGGER_8: return 8;
    default: return 14;
    }
}

int Uart16550::receiveRoom() const {
    if (s_.mcr & UART_MCR_LOOP) return 0;  // the receiver listens to the transmitter only
    return fifoDepth() - s_.rx.count;
}

void Uart16550::receiveByte(uint8_t byte) {
    if (s_.mcr & UART_MCR_LOOP) return;
    receiveByteInternal(byte);
}

void Uart16550::receiveByteInternal(uint8_t byte) {
    if (s_.rx.count < fifoDepth()) {
        s_.rx.push(byte);
    } else if (!fifoMode()) {
        s_.rx.oldest() = byte;  // the 16450 overwrites the unread byte
        s_.lsr |= UART_LSR_OE;
    } else {
        s_.lsr |= UART_LSR_OE;  // the FIFO is kept; the byte in the shift register is lost
    }
    s_.lsr |= UART_LSR_DR;
    s_.lastReceiveActivity = clock_.nowMicros();
    s_.timeoutPending = false;
    updateIrq();
}

void Uart16550::receiveLineQuiet() {
    if (!fifoMode() || s_.rx.count == 0 || s_.timeoutPending) return;
    s_.timeoutPending = true;
    updateIrq();
}

void Uart16550::setModemLines(const ModemLines& lines) {
    modem_ = lines;
    if (s_.mcr & UART_MCR_LOOP) return;
    updateModemStatus(statusBits(modem_));
    updateIrq();
}

bool Uart16550::transmitPending() const { return s_.tx.count > 0; }

// Only with a byte waiting (transmitPending): the FIFO's pop asserts it.
uint8_t Uart16550::startTransmit() {
    uint8_t byte = s_.tx.pop();
    s_.tsrBusy = true;
    if (s_.tx.count == 0) {
        s_.lsr |= UART_LSR_THRE;
        s_.thriPending = true;
    }
    updateIrq();
    return byte;
}

void Uart16550::finishTransmit() {
    s_.tsrBusy = false;
    if (s_.tx.count == 0) s_.lsr |= UART_LSR_TEMT;
}

int64_t Uart16550::characterMicros() const {
    // Counted in half bits so that 1.5 stop bits (five data bits, STOP set) come out right.
    int wordBits = UART_LCR_WLEN_BASE + (s_.lcr & UART_LCR_WLEN_MASK);
    int halfBits = 2 * (1 + wordBits + ((s_.lcr & UART_LCR_PARITY) ? 1 : 0));
    if (s_.lcr & UART_LCR_STOP) halfBits += wordBits == 5 ? 3 : 4;
    else halfBits += 2;
    // A zero latch has no rate of its own; it is counted as the slowest one.
    int64_t divisor = s_.divisor ? s_.divisor : 65536;
    return halfBits * divisor * 1000000 / (2 * int64_t(UART_BASE_BAUD));
}

int64_t Uart16550::nextDeadline() const {
    if (!fifoMode() || s_.rx.count == 0 || s_.timeoutPending) return INT64_MAX;
    return s_.lastReceiveActivity + kTimeoutCharacters * characterMicros();
}

void Uart16550::service(int64_t nowMicros) {
    if (nowMicros < nextDeadline()) return;
    s_.timeoutPending = true;
    updateIrq();
}

// The one place that works out IIR and drives the interrupt output, by the chip's
// priorities: line status, received data (or its time-out), transmitter empty, modem status.
void Uart16550::updateIrq() {
    uint8_t id = UART_IIR_NO_INT;
    bool dataReady = fifoMode() ? s_.rx.count >= triggerLevel() : s_.rx.count > 0;
    if ((s_.ier & UART_IER_RLSI) && (s_.lsr & UART_LSR_ERRORS)) id = UART_IIR_RLSI;
    else if ((s_.ier & UART_IER_RDI) && dataReady) id = UART_IIR_RDI;
    else if ((s_.ier & UART_IER_RDI) && s_.timeoutPending && s_.rx.count > 0) id = UART_IIR_CTI;
    else if ((s_.ier & UART_IER_THRI) && s_.thriPending) id = UART_IIR_THRI;
    else if ((s_.ier & UART_IER_MSI) && (s_.msr & UART_MSR_DELTAS)) id = UART_IIR_MSI;
    s_.iir = id;
    // OUT2 enables the PC's tri-state buffer between the chip's INTRPT pin and the bus.
    bool raise = id != UART_IIR_NO_INT && (s_.mcr & UART_MCR_OUT2);
    if (raise != irqRaised_) {
        irqRaised_ = raise;
        irqs_.setIrqLevel(irq_, raise);
    }
}
