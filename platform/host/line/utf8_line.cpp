#include "platform/host/line/utf8_line.h"

#include <string>

#include "platform/host/console/cp437.h"

namespace {

const size_t kInputLimit = 4096;

bool isContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The smallest code point that needs a sequence of each length (shorter forms are overlong).
uint32_t smallestOfLength(int length) {
    switch (length) {
    case 2: return 0x80;
    case 3: return 0x800;
    default: return 0x10000;
    }
}

}  // namespace

Utf8Line::Utf8Line(std::unique_ptr<LineBackend> inner)
    : inner_(std::move(inner)), input_(kInputLimit) {}

void Utf8Line::addWaits(WaitSet& waits) {
    // Bytes already read but not yet decoded would be waited on in vain.
    if (input_.room() > 0 && inner_->inputWaiting()) decode();
    inner_->addWaits(waits);
}

void Utf8Line::readInput() {
    inner_->readInput();
    decode();
}

size_t Utf8Line::takeInput(uint8_t* out, size_t max) {
    size_t n = input_.take(out, max);
    decode();
    return n;
}

void Utf8Line::dropInput() {
    input_.clear();
    pending_ = 0;
    inner_->dropInput();
}

// A byte of the inner line gives at most one byte here, so each needs one byte of room.
void Utf8Line::decode() {
    uint8_t raw[256];
    while (inner_->inputWaiting() && input_.room() > 0) {
        size_t want = input_.room() < sizeof raw ? input_.room() : sizeof raw;
        size_t n = inner_->takeInput(raw, want);
        if (n == 0) return;
        for (size_t i = 0; i < n; i++) decodeByte(raw[i]);
    }
}

void Utf8Line::decodeByte(uint8_t b) {
    if (pending_ > 0 && isContinuation(b)) {
        code_ = (code_ << 6) | (b & 0x3F);
        if (--pending_ == 0) finishCharacter();
        return;
    }
    pending_ = 0;  // a sequence cut short is dropped; this byte starts afresh
    if (b < 0x80) {
        input_.append(&b, 1);
    } else if ((b & 0xE0) == 0xC0) {
        code_ = b & 0x1F, pending_ = 1, length_ = 2;
    } else if ((b & 0xF0) == 0xE0) {
        code_ = b & 0x0F, pending_ = 2, length_ = 3;
    } else if ((b & 0xF8) == 0xF0) {
        code_ = b & 0x07, pending_ = 3, length_ = 4;
    }  // else a stray continuation byte or one that never starts a sequence: dropped
}

void Utf8Line::finishCharacter() {
    if (code_ < smallestOfLength(length_)) return;  // overlong: dropped
    int c = cp437::fromUnicode(code_);
    if (c < 0x80) return;  // not in the code page, or ASCII that was not sent as ASCII
    uint8_t byte = uint8_t(c);
    input_.append(&byte, 1);
}

size_t Utf8Line::sendRoom() const { return inner_->sendRoom() / kMaxEncoded; }

void Utf8Line::send(const uint8_t* bytes, size_t count) {
    std::string out;
    out.reserve(count * kMaxEncoded);
    for (size_t i = 0; i < count; i++) {
        if (bytes[i] < 0x80) out += char(bytes[i]);
        else cp437::appendUtf8(out, cp437::toUnicode(bytes[i]));
    }
    inner_->send(reinterpret_cast<const uint8_t*>(out.data()), out.size());
}
