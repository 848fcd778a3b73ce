/*
 * Plays the viewer's end of the console socket for tests: it turns the received bytes into frames
 * and keeps a copy of the screen they describe. The constructor connects, and readFrame then
 * polls, feeds the frame reader and hands over one frame per call. Snapshots and diffs are applied
 * to the screen in the order they arrive, since a diff builds on what came before.
 */
#include "tests/support/console/frame_stream.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/host/console/console_socket_address.h"

using namespace consolewire;

FrameStream::FrameStream(const std::string& path) : reader_(MAX_DOWN_PAYLOAD) {
    clearScreenState(&screen_);
    std::string error;
    fd_ = connectConsoleSocket(path, &error);
}

FrameStream::~FrameStream() { close(); }

void FrameStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FrameStream::takeBytes() {
    uint8_t bytes[HEADER_BYTES + MAX_DOWN_PAYLOAD];
    // Asking for no more than the reader has room for keeps feed() from being given too much.
    ssize_t got = recv(fd_, bytes, reader_.room(), 0);
    if (got <= 0) return false;
    reader_.feed(bytes, static_cast<size_t>(got));
    return !reader_.broken();
}

bool FrameStream::readFrame(int pollMilliseconds, const std::function<bool()>& anotherPoll) {
    while (fd_ >= 0 && anotherPoll()) {
        pollfd readable{fd_, POLLIN, 0};
        // A timeout or a poll error only leads back to anotherPoll, which decides how long to go
        // on waiting.
        if (poll(&readable, 1, pollMilliseconds) <= 0) continue;
        if (!takeBytes()) return false;
        if (!reader_.frameReady()) continue;
        Frame frame = reader_.frame();
        lastType_ = frame.type;
        // The payload is copied before next() moves the reader on.
        lastPayload_.assign(frame.payload, frame.payload + frame.length);
        reader_.next();
        if ((lastType_ == FRAME_SNAPSHOT || lastType_ == FRAME_DIFF) &&
            !applyScreenFrame(this->frame(), &screen_)) {
            malformed_ = true;
        }
        return true;
    }
    return false;
}

Frame FrameStream::frame() const {
    return Frame{lastType_, lastPayload_.data(), lastPayload_.size()};
}

std::string FrameStream::payloadText() const {
    return std::string(lastPayload_.begin(), lastPayload_.end());
}

void FrameStream::send(const std::vector<uint8_t>& bytes) {
    // MSG_NOSIGNAL turns a closed peer into an error return where SIGPIPE would end the test
    // program.
    if (fd_ >= 0) ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::string FrameStream::rowText(int row) const {
    std::string text;
    for (int column = 0; column < SCREEN_COLUMNS; column++) {
        // A cell takes two bytes, and the character is the first.
        text += static_cast<char>(screen_.cells[(row * SCREEN_COLUMNS + column) * 2]);
    }
    return text;
}
