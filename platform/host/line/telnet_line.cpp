#include "platform/host/line/telnet_line.h"

namespace {

const uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3;

// What this end does, and what it lets the caller do.
const std::vector<TelnetOption> kOptions = {
    {kEcho, true, false},
    {kSuppressGoAhead, true, true},
    {kBinary, true, true},
};

// The socket is decoded a block at a time, and only while its output queue has room for
// every reply such a block can call for (a negotiation of three bytes answers with three).
const size_t kDecodeBlock = 512;
const size_t kReplyReserve = kDecodeBlock + 64;

const uint8_t kCr = 13, kLf = 10, kNul = 0;

}  // namespace

TelnetLine::TelnetLine(std::unique_ptr<LineBackend> socket, TelnetEngineMaker makeEngine)
    : socket_(std::move(socket)), input_(4096) {
    engine_ = makeEngine(kOptions, *this);
    engine_->negotiate(TelnetVerb::Will, kEcho);
    engine_->negotiate(TelnetVerb::Will, kSuppressGoAhead);
    engine_->negotiate(TelnetVerb::Will, kBinary);
    engine_->negotiate(TelnetVerb::Do, kBinary);
}

void TelnetLine::addWaits(WaitSet& waits) {
    // Raw bytes already read but not yet decoded would be waited on in vain.
    if (input_.room() > 0 && socket_->inputWaiting()) decode();
    socket_->addWaits(waits);
}

void TelnetLine::readInput() {
    socket_->readInput();
    decode();
}

void TelnetLine::decode() {
    uint8_t raw[kDecodeBlock];
    while (socket_->inputWaiting() && input_.room() >= kDecodeBlock &&
           socket_->sendRoom() >= kReplyReserve) {
        size_t n = socket_->takeInput(raw, sizeof raw);
        engine_->receive(raw, n);
    }
}

size_t TelnetLine::takeInput(uint8_t* out, size_t max) {
    size_t n = input_.take(out, max);
    decode();
    return n;
}

// Undecoded bytes go too: a command cut in two by the hang-up is never finished.
void TelnetLine::dropInput() {
    input_.clear();
    socket_->dropInput();
}

void TelnetLine::telnetSend(const uint8_t* bytes, size_t count) { socket_->send(bytes, count); }

void TelnetLine::telnetData(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) {
        uint8_t b = bytes[i];
        bool dropped = afterCr_ && (b == kLf || b == kNul);
        afterCr_ = b == kCr;
        if (!dropped) input_.append(&b, 1);
    }
}

// Every byte may be doubled (0xFF), so the room is half the socket's. The program's bytes
// leave the last part of the socket's queue to the replies, so that the caller's input goes
// on being decoded while they wait for him to read.
size_t TelnetLine::sendRoom() const {
    size_t room = socket_->sendRoom();
    return room > 2 * kReplyReserve ? (room - 2 * kReplyReserve) / 2 : 0;
}

void TelnetLine::send(const uint8_t* bytes, size_t count) { engine_->send(bytes, count); }
