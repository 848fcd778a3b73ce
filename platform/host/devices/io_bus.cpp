#include "platform/host/devices/io_bus.h"

#include <algorithm>

void IoBus::map(uint16_t first, uint16_t count, IoDevice* device) {
    ranges_.push_back(Range{first, count, device});
}

void IoBus::unmap(IoDevice* device) {
    ranges_.erase(std::remove_if(ranges_.begin(), ranges_.end(),
                                 [device](const Range& r) { return r.device == device; }),
                  ranges_.end());
}

uint8_t IoBus::read(uint16_t port) {
    for (const Range& r : ranges_)
        if (port >= r.first && port - r.first < r.count) return r.device->ioRead(port);
    const size_t UNANSWERED_KEPT = 8;
    if (unanswered_.size() < UNANSWERED_KEPT &&
        std::find(unanswered_.begin(), unanswered_.end(), port) == unanswered_.end())
        unanswered_.push_back(port);
    return 0xFF;  // nothing drives the data lines
}

void IoBus::write(uint16_t port, uint8_t value) {
    for (const Range& r : ranges_)
        if (port >= r.first && port - r.first < r.count) {
            r.device->ioWrite(port, value);
            return;
        }
}
