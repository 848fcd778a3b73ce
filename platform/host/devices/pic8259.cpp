#include "platform/host/devices/pic8259.h"

namespace {
const uint8_t kLevelBits = 0x07;       // the IRQ level in a specific EOI
const uint8_t kVectorBaseBits = 0xF8;  // ICW2: vector of IRQ 0, a multiple of 8
const int kAnyLevel = -1;
}  // namespace

uint8_t Pic8259::ioRead(uint16_t port) {
    if (port == PIC_DATA_PORT) return imr_;
    return readIsr_ ? isr_ : irr_;
}

void Pic8259::ioWrite(uint16_t port, uint8_t value) {
    if (port == PIC_COMMAND_PORT) writeCommand(value);
    else writeData(value);
}

void Pic8259::writeCommand(uint8_t value) {
    if (value & PIC_ICW1_MARK) {  // ICW1: start over
        imr_ = 0;
        isr_ = 0;
        irr_ = 0;
        readIsr_ = false;
        expectIcw4_ = (value & PIC_ICW1_NEED_ICW4) != 0;
        initStep_ = (value & PIC_ICW1_SINGLE) ? 2 : 1;  // no ICW3 in single mode
        return;
    }
    if (value & PIC_OCW3_MARK) {
        if (value & PIC_OCW3_READ_REG) readIsr_ = (value & PIC_OCW3_READ_ISR) != 0;
        return;
    }
    if (value & PIC_OCW2_EOI)
        endOfInterrupt((value & PIC_OCW2_SPECIFIC) ? (value & kLevelBits) : kAnyLevel);
}

void Pic8259::writeData(uint8_t value) {
    if (initStep_ == 0) {
        imr_ = value;
        return;
    }
    if (initStep_ == 1 || initStep_ == 2) {
        // ICW2 carries the vector base; a following ICW3 (cascade wiring) means nothing here.
        if (initStep_ == 1) vectorBase_ = value & kVectorBaseBits;
        initStep_ = (initStep_ == 1) ? 2 : 3;
        if (initStep_ == 3 && !expectIcw4_) initStep_ = 0;
        return;
    }
    initStep_ = 0;  // ICW4: 8086 mode, normal EOI
}

// A non-specific EOI clears the highest-priority in-service bit.
void Pic8259::endOfInterrupt(int level) {
    if (level == kAnyLevel) {
        for (int i = 0; i < PIC_IRQ_COUNT; i++)
            if (isr_ & (1u << i)) {
                isr_ &= ~(1u << i);
                return;
            }
        return;
    }
    isr_ &= ~(1u << level);
}

void Pic8259::setIrqLevel(int irq, bool high) {
    if (irq < 0 || irq >= PIC_IRQ_COUNT) return;
    uint8_t bit = uint8_t(1u << irq);
    if (high && !(lines_ & bit)) irr_ |= bit;  // a rising edge latches the request
    if (!high) irr_ &= ~bit;                   // a request that goes away before it is taken
    lines_ = high ? (lines_ | bit) : (lines_ & ~bit);
}

int Pic8259::pendingVector() const {
    if (!requestUnmasked()) return -1;
    for (int i = 0; i < PIC_IRQ_COUNT; i++) {
        uint8_t bit = uint8_t(1u << i);
        if (isr_ & bit) return -1;  // this and every lower priority wait for its EOI
        if ((irr_ & bit) && !(imr_ & bit)) return vectorBase_ + i;
    }
    return -1;
}

int Pic8259::acknowledge() {
    int vector = pendingVector();
    if (vector < 0) return -1;
    uint8_t bit = uint8_t(1u << (vector - vectorBase_));
    irr_ &= ~bit;
    isr_ |= bit;
    return vector;
}
