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

// The ports below 400h, where the PC's devices sit, are decoded in one step through a
// table; ports above it by the ranges claimed there.
class IoBus {
public:
    static const uint16_t kDirectPorts = 0x400;

    IoBus();
    void map(uint16_t first, uint16_t count, IoDevice* device);
    void unmap(IoDevice* device);
    uint8_t read(uint16_t port) {
        IoDevice* d = port < kDirectPorts ? direct_[port] : deviceAbove(port);
        return d ? d->ioRead(port) : unanswered(port);
    }
    void write(uint16_t port, uint8_t value) {
        IoDevice* d = port < kDirectPorts ? direct_[port] : deviceAbove(port);
        if (d) d->ioWrite(port, value);
    }
    // The first ports read that no device answered (at most a few), in the order read:
    // start-up names the COM port a program looked for when none was wired there.
    const std::vector<uint16_t>& unansweredReads() const { return unanswered_; }

private:
    struct Range {
        uint16_t first, count;
        IoDevice* device;
    };
    IoDevice* deviceAbove(uint16_t port) const;
    uint8_t unanswered(uint16_t port);
    void rebuildTable();

    std::vector<Range> ranges_;
    std::vector<IoDevice*> direct_;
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
