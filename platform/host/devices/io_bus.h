// The PC's I/O port space. Devices claim ranges of ports; an unpopulated port reads FFh and
// ignores writes, as on a real bus.
#ifndef TOLVEK_HOST_IO_BUS_H
#define TOLVEK_HOST_IO_BUS_H

#include <stdint.h>
#include <vector>

class IoDevice {
public:
    virtual ~IoDevice() {}
    virtual uint8_t ioRead(uint16_t port) = 0;
    virtual void ioWrite(uint16_t port, uint8_t value) = 0;
};

class IoBus {
public:
    void map(uint16_t first, uint16_t count, IoDevice* device);
    void unmap(IoDevice* device);
    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);
    // The first ports read that no device answered (at most a few), in the order read:
    // start-up names the COM port a program looked for when none was wired there.
    const std::vector<uint16_t>& unansweredReads() const { return unanswered_; }

private:
    struct Range {
        uint16_t first, count;
        IoDevice* device;
    };
    std::vector<Range> ranges_;
    std::vector<uint16_t> unanswered_;
};

// The interrupt request lines of the master 8259 (IRQ 0-7). A device model raises or lowers
// its line; the PIC decides what is delivered.
class IrqLines {
public:
    virtual ~IrqLines() {}
    virtual void setIrqLevel(int irq, bool high) = 0;
};

#endif
