// Taking a fuzz input apart: small numbers and strings from the front, the rest at the end.
// Past the end every read gives zeros or empty strings, so any input is a valid one.
#ifndef TOLVEK_FUZZ_FUZZ_BYTES_H
#define TOLVEK_FUZZ_FUZZ_BYTES_H

#include <stddef.h>
#include <stdint.h>

#include <string>

class FuzzBytes {
public:
    FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // 0 to n - 1.
    unsigned below(unsigned n) { return n ? byte() % n : 0; }
    // A string of length given by its first byte, at most max.
    std::string text(size_t max) {
        size_t n = below(static_cast<unsigned>(max + 1));
        return take(n);
    }
    // Up to (and without) the next separator byte, or to the end.
    std::string upTo(uint8_t separator) {
        size_t start = pos_;
        while (pos_ < size_ && data_[pos_] != separator) pos_++;
        std::string s(reinterpret_cast<const char*>(data_ + start), pos_ - start);
        if (pos_ < size_) pos_++;
        return s;
    }
    std::string rest() { return take(size_ - (pos_ < size_ ? pos_ : size_)); }

private:
    std::string take(size_t n) {
        if (n > size_ - pos_) n = size_ - pos_;
        std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return s;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

#endif
