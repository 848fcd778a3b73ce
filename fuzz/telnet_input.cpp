// The telnet path of a caller's socket, fed random bytes from the peer in random pieces and
// read by a consumer that takes random amounts. Checked on every input:
//   - the decoded input never grows past its bound and never holds more than the peer sent;
//   - a peer that sent no IAC gets its bytes through unchanged, CR LF and CR NUL made CR;
//   - a 0xFF reaches the program only from an IAC IAC pair;
//   - bytes the program sends reach the socket unchanged, each 0xFF doubled.
//
// Input layout: [piece size, and the engine in the top bit] [consumer pattern] [how much of
// the rest the peer sends] rest.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "platform/host/line/telnet_line.h"

namespace {

const uint8_t kIac = 0xFF, kCr = 13, kLf = 10, kNul = 0;
const size_t kDecodedBound = 4096;  // the telnet line's own input queue limit
const size_t kSocketRoom = 1 << 16;

// The socket under the telnet line: the peer's bytes become readable a piece at a time;
// everything sent is kept.
class ScriptedSocket : public LineBackend {
public:
    ScriptedSocket(const uint8_t* raw, size_t size, size_t piece)
        : raw_(raw), size_(size), piece_(piece) {}

    void addWaits(WaitSet&) override {}
    void readInput() override { arrived_ = arrived_ + piece_ < size_ ? arrived_ + piece_ : size_; }
    void flushOutput() override {}
    size_t inputWaiting() const override { return arrived_ - taken_; }
    size_t takeInput(uint8_t* out, size_t max) override {
        size_t n = max < inputWaiting() ? max : inputWaiting();
        memcpy(out, raw_ + taken_, n);
        taken_ += n;
        return n;
    }
    size_t sendRoom() const override { return kSocketRoom; }
    void send(const uint8_t* bytes, size_t count) override {
        sent.append(reinterpret_cast<const char*>(bytes), count);
    }
    size_t outputQueued() const override { return 0; }
    ModemLines modemLines() override { return ModemLines(); }

    bool allTaken() const { return taken_ == size_; }
    std::string sent;

private:
    const uint8_t* raw_;
    size_t size_, piece_;
    size_t arrived_ = 0, taken_ = 0;
};

[[noreturn]] void fail(const char* what) {
    fprintf(stderr, "telnet invariant broken: %s\n", what);
    abort();
}

std::string collapseCrPairs(const uint8_t* raw, size_t size) {
    std::string out;
    bool afterCr = false;
    for (size_t i = 0; i < size; i++) {
        uint8_t b = raw[i];
        if (!(afterCr && (b == kLf || b == kNul))) out.push_back(static_cast<char>(b));
        afterCr = b == kCr;
    }
    return out;
}

std::string doubledIacs(const uint8_t* bytes, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; i++) {
        out.push_back(static_cast<char>(bytes[i]));
        if (bytes[i] == kIac) out.push_back(static_cast<char>(kIac));
    }
    return out;
}

size_t countIacs(const uint8_t* bytes, size_t size) {
    size_t n = 0;
    for (size_t i = 0; i < size; i++) n += bytes[i] == kIac;
    return n;
}

// Reads everything the peer sends, taking 1 to 16 bytes or everything at a time.
std::string readAll(TelnetLine& line, ScriptedSocket& socket, uint8_t pattern) {
    std::string decoded;
    uint8_t buf[kDecodedBound];
    size_t rounds = 0;
    while (!socket.allTaken() || line.inputWaiting()) {
        if (++rounds > 1000000) fail("reading never ends");
        socket.readInput();
        line.readInput();
        if (line.inputWaiting() > kDecodedBound) fail("decoded input past its bound");
        size_t want = (pattern & 16) ? sizeof buf : (pattern & 15) + 1;
        pattern = static_cast<uint8_t>(pattern * 5 + 3);
        size_t n = line.takeInput(buf, want);
        decoded.append(reinterpret_cast<const char*>(buf), n);
    }
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    size_t piece = data[0] % 64 + 1;
    uint8_t pattern = data[1];
    const uint8_t* rest = data + 3;
    size_t restSize = size - 3;
    size_t peerSize = restSize * data[2] / 255;

    auto owned = std::make_unique<ScriptedSocket>(rest, peerSize, piece);
    ScriptedSocket& socket = *owned;
    TelnetLine line(std::move(owned),
                    (data[0] & 0x80) ? makeBuiltinTelnetEngine : makeHostTelnetEngine);

    std::string decoded = readAll(line, socket, pattern);
    if (decoded.size() > peerSize) fail("more bytes decoded than the peer sent");
    if (countIacs(rest, peerSize) == 0 && decoded != collapseCrPairs(rest, peerSize))
        fail("plain bytes changed on the way in");
    size_t decodedIacs = countIacs(reinterpret_cast<const uint8_t*>(decoded.data()),
                                   decoded.size());
    if (decodedIacs * 2 > countIacs(rest, peerSize)) fail("a 0xFF came through unescaped");

    const uint8_t* out = rest + peerSize;
    size_t outSize = restSize - peerSize;
    size_t before = socket.sent.size();
    line.send(out, outSize);
    if (socket.sent.substr(before) != doubledIacs(out, outSize))
        fail("program output not sent as it was with 0xFF doubled");
    return 0;
}
