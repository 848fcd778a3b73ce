#include "tests/support/e2e/node_console.h"

#include "tests/support/e2e/monotonic_seconds.h"

#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "platform/host/console/console_socket_address.h"

using namespace consolewire;

namespace {

// A guard against a node that never answers, not a timing check.
const int GIVE_UP_SECONDS = 30;

}  // namespace

NodeConsole::NodeConsole(const std::string& socketPath) : reader_(MAX_DOWN_PAYLOAD) {
    clearScreenState(&screen_);
    std::string error;
    fd_ = connectConsoleSocket(socketPath, &error);
}

NodeConsole::~NodeConsole() { detach(); }

void NodeConsole::detach() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool NodeConsole::readFrame() {
    double giveUp = monotonicSeconds() + GIVE_UP_SECONDS;
    while (fd_ >= 0 && monotonicSeconds() < giveUp) {
        pollfd readable{fd_, POLLIN, 0};
        if (poll(&readable, 1, 100) <= 0) continue;
        uint8_t bytes[HEADER_BYTES + MAX_DOWN_PAYLOAD];
        ssize_t got = recv(fd_, bytes, reader_.room(), 0);
        if (got <= 0) return false;
        reader_.feed(bytes, static_cast<size_t>(got));
        if (reader_.broken()) return false;
        if (!reader_.frameReady()) continue;
        Frame frame = reader_.frame();
        if (frame.type == FRAME_SNAPSHOT || frame.type == FRAME_DIFF)
            applyScreenFrame(frame, &screen_);
        if (frame.type == FRAME_ENDED) ended_ = true;
        reader_.next();
        return true;
    }
    return false;
}

bool NodeConsole::waitForScreen(const std::string& text) {
    while (screenText().find(text) == std::string::npos) {
        if (!readFrame()) return false;
    }
    return true;
}

bool NodeConsole::waitForEnd() {
    while (!ended_) {
        if (!readFrame()) return false;
    }
    return true;
}

std::string NodeConsole::screenText() const {
    std::string text;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        for (int column = 0; column < SCREEN_COLUMNS; column++) {
            text += static_cast<char>(screen_.cells[(row * SCREEN_COLUMNS + column) * 2]);
        }
        text += '\n';
    }
    return text;
}

std::string NodeConsole::attributeText() const {
    std::string text;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        for (int column = 0; column < SCREEN_COLUMNS; column++) {
            uint8_t a = screen_.cells[(row * SCREEN_COLUMNS + column) * 2 + 1];
            text += "0123456789ABCDEF"[a >> 4];
            text += "0123456789ABCDEF"[a & 15];
        }
        text += '\n';
    }
    return text;
}

void NodeConsole::press(const KeyStroke& key) { pressAll({key}); }

void NodeConsole::pressAll(const std::vector<KeyStroke>& keys) {
    std::vector<uint8_t> frames;
    for (const KeyStroke& key : keys) appendKey(frames, key);
    if (fd_ >= 0) send(fd_, frames.data(), frames.size(), MSG_NOSIGNAL);
}
