// The master 8259A interrupt controller of a PC at ports 20h/21h, in the fully nested mode
// the BIOS programs: IRQ 0 has the highest priority, IRQ n goes to vector 08h + n, and the
// in-service bit of a delivered IRQ blocks it and every lower one until a non-specific EOI.
#ifndef TOLVEK_HOST_PIC8259_H
#define TOLVEK_HOST_PIC8259_H

#include <stdint.h>

#include "platform/host/devices/io_bus.h"

enum : uint16_t {
    PIC_COMMAND_PORT = 0x20,  // OCW2/OCW3 (write), IRR or ISR (read)
    PIC_DATA_PORT = 0x21,     // IMR, the interrupt mask register
};

enum : uint8_t {
    PIC_OCW2_EOI = 0x20,       // non-specific end of interrupt
    PIC_OCW2_SPECIFIC = 0x40,  // with EOI: the level in bits 0-2
    PIC_OCW3_MARK = 0x08,      // bit 3 set, bit 4 clear: an OCW3
    PIC_OCW3_READ_REG = 0x02,  // with bit 0: which register a read of 20h gives
    PIC_OCW3_READ_ISR = 0x01,  // 1 ISR, 0 IRR
    PIC_ICW1_MARK = 0x10,      // bit 4 set: initialisation starts
    PIC_ICW1_NEED_ICW4 = 0x01,
    PIC_ICW1_SINGLE = 0x02,
    PIC_IRQ_COUNT = 8,
    PIC_VECTOR_BASE = 0x08,  // as the PC BIOS sets it up
    PIC_BIOS_MASK = 0xBC,    // the BIOS opens the timer, keyboard and floppy IRQs only
};

class Pic8259 : public IoDevice, public IrqLines {
public:
    uint8_t ioRead(uint16_t port) override;
    void ioWrite(uint16_t port, uint8_t value) override;
    void setIrqLevel(int irq, bool high) override;

    // Whether any request stands that the mask lets through: nearly never, and asked at
    // every safe point, so it is a single test here.
    bool requestUnmasked() const { return (irr_ & ~imr_) != 0; }
    // The vector of the highest-priority request that the mask and the in-service bits
    // let through, or -1.
    int pendingVector() const;
    // The CPU takes the interrupt: the request becomes in service. Returns its vector.
    int acknowledge();

    uint8_t mask() const { return imr_; }
    uint8_t inService() const { return isr_; }
    uint8_t requests() const { return irr_; }

private:
    void writeCommand(uint8_t value);
    void writeData(uint8_t value);
    void endOfInterrupt(int level);

    uint8_t irr_ = 0;  // request lines latched, edge-triggered
    uint8_t isr_ = 0;
    uint8_t imr_ = PIC_BIOS_MASK;
    uint8_t lines_ = 0;  // current level of each input
    uint8_t vectorBase_ = PIC_VECTOR_BASE;
    bool readIsr_ = false;
    int initStep_ = 0;  // ICW2..ICW4 still expected on the data port
    bool expectIcw4_ = false;
};

#endif
