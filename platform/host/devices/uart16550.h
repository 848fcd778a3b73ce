// The 8250-family serial port of a PC: a National 16550A, or a 16450 when its FIFO is left
// out. Registers and logic only: the far side of the chip (the caller's line) is reached
// through UartLink, the interrupt output through IrqLines, time through Clock.
#ifndef TOLVEK_HOST_UART16550_H
#define TOLVEK_HOST_UART16550_H

#include <assert.h>
#include <stdint.h>

#include "platform/host/devices/io_bus.h"
#include "platform/host/devices/modem_lines.h"
#include "platform/host/machine/clock.h"

// Register offsets from the base and their bits, by their datasheet names, spelled as the
// program's driver spells the ones it uses.
enum : uint16_t {
    UART_RBR = 0,  // receiver buffer (read), DLAB 0
    UART_THR = 0,  // transmitter holding (write), DLAB 0
    UART_DLL = 0,  // divisor latch LSB, DLAB 1
    UART_IER = 1,  // interrupt enable, DLAB 0
    UART_DLM = 1,  // divisor latch MSB, DLAB 1
    UART_IIR = 2,  // interrupt identification (read)
    UART_FCR = 2,  // FIFO control (write)
    UART_LCR = 3,  // line control
    UART_MCR = 4,  // modem control
    UART_LSR = 5,  // line status
    UART_MSR = 6,  // modem status
    UART_SCR = 7,  // scratch
    UART_REGISTER_COUNT = 8,
};

enum : uint8_t {
    UART_IER_RDI = 0x01,   // received data available
    UART_IER_THRI = 0x02,  // transmitter holding register empty
    UART_IER_RLSI = 0x04,  // receiver line status
    UART_IER_MSI = 0x08,   // modem status
    UART_IER_MASK = 0x0F,  // the upper four bits read 0

    UART_IIR_NO_INT = 0x01,   // no interrupt pending
    UART_IIR_MSI = 0x00,      // modem status change
    UART_IIR_THRI = 0x02,     // transmitter holding register empty
    UART_IIR_RDI = 0x04,      // received data available (trigger level reached)
    UART_IIR_RLSI = 0x06,     // receiver line status (error or break)
    UART_IIR_CTI = 0x0C,      // character time-out: data below the trigger, line quiet
    UART_IIR_FIFO_ON = 0xC0,  // FIFOs enabled

    UART_FCR_ENABLE = 0x01,        // enable both FIFOs
    UART_FCR_CLEAR_RCVR = 0x02,    // clear the receive FIFO
    UART_FCR_CLEAR_XMIT = 0x04,    // clear the transmit FIFO
    UART_FCR_DMA_SELECT = 0x08,    // DMA mode 1 (no effect here)
    UART_FCR_TRIGGER_MASK = 0xC0,  // receive trigger level
    UART_FCR_TRIGGER_1 = 0x00,
    UART_FCR_TRIGGER_4 = 0x40,
    UART_FCR_TRIGGER_8 = 0x80,
    UART_FCR_TRIGGER_14 = 0xC0,

    UART_LCR_WLEN_MASK = 0x03,  // word length - UART_LCR_WLEN_BASE
    UART_LCR_WLEN_BASE = 5,     // the shortest word
    UART_LCR_STOP = 0x04,       // two stop bits (1.5 with five data bits)
    UART_LCR_PARITY = 0x08,     // parity enable
    UART_LCR_EPAR = 0x10,       // even parity
    UART_LCR_SPAR = 0x20,       // stick parity
    UART_LCR_SBC = 0x40,        // set break
    UART_LCR_DLAB = 0x80,       // divisor latch access

    UART_MCR_DTR = 0x01,   // data terminal ready
    UART_MCR_RTS = 0x02,   // request to send
    UART_MCR_OUT1 = 0x04,  // user output 1
    UART_MCR_OUT2 = 0x08,  // user output 2: gates the interrupt onto the PC bus
    UART_MCR_LOOP = 0x10,  // local loopback
    UART_MCR_MASK = 0x1F,  // the upper three bits read 0

    UART_LSR_DR = 0x01,      // data ready
    UART_LSR_OE = 0x02,      // overrun error
    UART_LSR_PE = 0x04,      // parity error
    UART_LSR_FE = 0x08,      // framing error
    UART_LSR_BI = 0x10,      // break interrupt
    UART_LSR_THRE = 0x20,    // transmitter holding register (or FIFO) empty
    UART_LSR_TEMT = 0x40,    // transmitter empty: holding and shift register both
    UART_LSR_FIFOE = 0x80,   // error in the receive FIFO
    UART_LSR_ERRORS = 0x1E,  // the bits that raise a line status interrupt

    UART_MSR_DCTS = 0x01,  // delta clear to send
    UART_MSR_DDSR = 0x02,  // delta data set ready
    UART_MSR_TERI = 0x04,  // trailing edge of ring indicator
    UART_MSR_DDCD = 0x08,  // delta data carrier detect
    UART_MSR_CTS = 0x10,   // clear to send
    UART_MSR_DSR = 0x20,   // data set ready
    UART_MSR_RI = 0x40,    // ring indicator
    UART_MSR_DCD = 0x80,   // data carrier detect
    UART_MSR_DELTAS = 0x0F,
    UART_MSR_LINES = 0xF0,
};

enum { UART_FIFO_SIZE = 16 };

// One of the chip's two FIFOs as a ring of its 16 bytes; a 16450, or a 16550 with its FIFOs
// off, keeps one byte in it. Callers check the count: a push into a full FIFO and a pop from
// an empty one break the chip's invariants.
struct UartFifo {
    uint8_t bytes[UART_FIFO_SIZE];
    int head = 0, count = 0;

    void push(uint8_t byte) {
        assert(count < UART_FIFO_SIZE);
        bytes[(head + count) % UART_FIFO_SIZE] = byte;
        count++;
    }
    uint8_t pop() {
        assert(count > 0);
        uint8_t byte = bytes[head];
        head = (head + 1) % UART_FIFO_SIZE;
        count--;
        return byte;
    }
    uint8_t& oldest() { return bytes[head]; }
    void clear() { head = count = 0; }
};
// The divisor latch counts a 1.8432 MHz clock divided by 16.
constexpr unsigned UART_BASE_BAUD = 115200;

// What the chip's pins connect to (the line driver, the modem), and what it tells of the
// program's reads. Whether a read means the program is waiting is the far side's affair: the
// chip has no notion of it.
class UartLink {
public:
    virtual ~UartLink() {}
    // A byte was written to the transmitter (the link may start sending it at once).
    virtual void transmitterLoaded() = 0;
    // DTR/RTS/OUT1/OUT2/loop changed (the MCR value after the write).
    virtual void modemControlChanged(uint8_t mcr) = 0;
    // The divisor latch or the line control register changed.
    virtual void lineParametersChanged(uint16_t divisor, uint8_t lcr) = 0;
    // The program read the receiver buffer while it held nothing (it gets the last byte again).
    virtual void receiverReadEmpty() = 0;
    // The program read LSR or MSR and got value.
    virtual void lineStatusRead(uint8_t value) = 0;
    virtual void modemStatusRead(uint8_t value) = 0;
    // The program gave the chip work (a byte to send).
    virtual void activity() = 0;
};

class Uart16550 : public IoDevice {
public:
    Uart16550(uint16_t base, int irq, bool hasFifo, IrqLines& irqs, Clock& clock);

    void setLink(UartLink* link) { link_ = link; }

    uint8_t ioRead(uint16_t port) override;
    void ioWrite(uint16_t port, uint8_t value) override;

    // ---- the line side ----
    // Room in the receiver for bytes from the line (the FIFO, or the single buffer).
    int receiveRoom() const;
    // A character arrives from the line. With no room, the byte is lost and OE set.
    void receiveByte(uint8_t byte);
    // The far side has nothing more on its way. A line without bit time calls this instead
    // of letting four character times pass: bytes below the FIFO's trigger report their
    // time-out now.
    void receiveLineQuiet();
    // The modem's status lines change (ignored for MSR while in loopback).
    void setModemLines(const ModemLines& lines);
    // The transmitter holds a byte not yet moved into the shift register.
    bool transmitPending() const;
    // Moves the next byte into the shift register and returns it.
    uint8_t startTransmit();
    // The shift register has sent its byte.
    void finishTransmit();
    bool shifting() const { return s_.tsrBusy; }

    // Microseconds one character takes on the line at the programmed rate and frame.
    int64_t characterMicros() const;
    // Time work: the character time-out of the receive FIFO.
    int64_t nextDeadline() const;
    void service(int64_t nowMicros);

    uint16_t base() const { return base_; }
    int irq() const { return irq_; }
    uint16_t divisor() const { return s_.divisor; }
    uint8_t lineControl() const { return s_.lcr; }
    uint8_t modemControl() const { return s_.mcr; }
    // The rate the port holds when the program takes it over, as whoever had it last left it
    // (the firmware, the BBS, the line's own speed); set before the program runs.
    void leaveDivisor(uint16_t divisor) { s_.divisor = divisor; }

private:
    // The port as PC firmware leaves it at power-on: 2400 bit/s, 8 data bits, no parity,
    // one stop bit. A driver that finds no divisor for its rate keeps the rate the port was
    // left at (leaveDivisor).
    static const uint16_t kPowerOnDivisor = UART_BASE_BAUD / 2400;
    static const uint8_t kPowerOnLineControl = 0x03;

    struct State {
        uint16_t divisor = kPowerOnDivisor;
        uint8_t ier = 0, iir = UART_IIR_NO_INT, fcr = 0, lcr = kPowerOnLineControl, mcr = 0;
        uint8_t lsr = UART_LSR_THRE | UART_LSR_TEMT, msr = 0, scr = 0;
        uint8_t rbr = 0;  // the last byte taken from the receiver
        UartFifo rx, tx;
        bool tsrBusy = false;
        bool thriPending = false;  // THRE interrupt latched until IIR read or THR write
        bool timeoutPending = false;
        int64_t lastReceiveActivity = 0;  // a byte in or out of the receive FIFO
    };

    bool fifoMode() const { return hasFifo_ && (s_.fcr & UART_FCR_ENABLE); }
    int fifoDepth() const { return fifoMode() ? UART_FIFO_SIZE : 1; }
    int triggerLevel() const;
    uint8_t readRegister(uint16_t offset);
    void writeRegister(uint16_t offset, uint8_t value);
    uint8_t readReceiver();
    uint8_t readIir();
    uint8_t readLsr();
    uint8_t readMsr();
    void writeTransmitter(uint8_t value);
    void writeFifoControl(uint8_t value);
    void writeModemControl(uint8_t value);
    void receiveByteInternal(uint8_t byte);
    void clearReceiver();
    void clearTransmitter();
    void updateModemStatus(uint8_t lines);
    ModemLines loopbackLines() const;
    void updateIrq();

    uint16_t base_;
    int irq_;
    bool hasFifo_;
    IrqLines& irqs_;
    Clock& clock_;
    UartLink* link_ = nullptr;
    ModemLines modem_;
    bool irqRaised_ = false;
    State s_;
};

#endif
