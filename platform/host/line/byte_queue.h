// A bounded first-in first-out run of bytes, taken from the front in blocks.
#ifndef TOLVEK_HOST_BYTE_QUEUE_H
#define TOLVEK_HOST_BYTE_QUEUE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <vector>

class ByteQueue {
public:
    explicit ByteQueue(size_t limit) : limit_(limit) {}

    size_t size() const { return bytes_.size() - front_; }
    bool empty() const { return size() == 0; }
    size_t room() const { return size() < limit_ ? limit_ - size() : 0; }
    const uint8_t* data() const { return bytes_.data() + front_; }

    // Appends all of them; callers keep within room() except for a few protocol bytes.
    void append(const uint8_t* bytes, size_t count) {
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }
    void drop(size_t count) {
        front_ += count < size() ? count : size();
        if (front_ == bytes_.size()) {
            bytes_.clear();
            front_ = 0;
        } else if (front_ > limit_) {  // keep the dead front from growing without end
            bytes_.erase(bytes_.begin(), bytes_.begin() + front_);
            front_ = 0;
        }
    }
    size_t take(uint8_t* out, size_t max) {
        size_t n = max < size() ? max : size();
        if (n) memcpy(out, data(), n);  // an empty queue may have no storage at all
        drop(n);
        return n;
    }
    void clear() { drop(size()); }

private:
    size_t limit_;
    std::vector<uint8_t> bytes_;
    size_t front_ = 0;
};

#endif
