/*
 * Keeps device claims in one ordered list and rebuilds the low-port table from it after each
 * change, while higher ports search the list itself.
 */
#include "platform/host/devices/io_bus.h"

#include <algorithm>

IoBus::IoBus() : direct_(kDirectPorts, nullptr) {}

// The first range claimed for a port is the one that answers, in the table as above it.
void IoBus::rebuildTable() {
    std::fill(direct_.begin(), direct_.end(), nullptr);
    // Walking backwards makes the earliest claim write last, so it wins an overlap.
    for (auto r = ranges_.rbegin(); r != ranges_.rend(); ++r)
        for (uint32_t p = r->first; p < uint32_t(r->first) + r->count && p < kDirectPorts; p++)
            direct_[p] = r->device;
}

void IoBus::map(uint16_t first, uint16_t count, IoDevice* device) {
    ranges_.push_back(Range{first, count, device});
    rebuildTable();
}

void IoBus::unmap(IoDevice* device) {
    ranges_.erase(std::remove_if(ranges_.begin(), ranges_.end(),
                                 [device](const Range& r) { return r.device == device; }),
                  ranges_.end());
    // A full rebuild lets a later claim that the removed device had hidden answer again.
    rebuildTable();
}

IoDevice* IoBus::deviceAbove(uint16_t port) const {
    // Comparing the offset avoids a 16-bit end: FFF8h with count 8 still matches FFFFh.
    for (const Range& r : ranges_)
        if (port >= r.first && port - r.first < r.count) return r.device;
    return nullptr;
}

uint8_t IoBus::unanswered(uint16_t port) {
    const size_t UNANSWERED_KEPT = 8;
    // Repeated polling of one port takes a single slot.
    if (unanswered_.size() < UNANSWERED_KEPT &&
        std::find(unanswered_.begin(), unanswered_.end(), port) == unanswered_.end())
        unanswered_.push_back(port);
    return 0xFF;  // nothing drives the data lines
}
