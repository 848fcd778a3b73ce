#include "tests/unit/platform/host/console/console_client.h"

#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/host/console/console_socket_address.h"

using namespace consolewire;

namespace {
// Each wait gives up after this many pumps of 5 ms: far beyond what a loopback needs.
const int WAIT_ROUNDS = 400;
int64_t pumpClock = 0;
}  // namespace

void pump(SocketConsole& console, int times) {
    for (int i = 0; i < times; i++) {
        pumpClock += 1000000;
        console.service(pumpClock);
    }
}

ConsoleClient::ConsoleClient(SocketConsole& console, const std::string& path)
    : console_(console), reader_(MAX_DOWN_PAYLOAD) {
    clearScreenState(&screen_);
    std::string error;
    fd_ = connectConsoleSocket(path, &error);
    pump(console_);
}

ConsoleClient::~ConsoleClient() { hangUp(); }

void ConsoleClient::hangUp() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    pump(console_);
}

Frame ConsoleClient::nextFrame() {
    Frame none{0, nullptr, 0};
    for (int round = 0; fd_ >= 0 && round < WAIT_ROUNDS; round++) {
        pump(console_);
        pollfd readable{fd_, POLLIN, 0};
        if (poll(&readable, 1, 5) <= 0) continue;
        uint8_t bytes[HEADER_BYTES + MAX_DOWN_PAYLOAD];
        ssize_t got = recv(fd_, bytes, reader_.room(), 0);
        if (got <= 0) return none;
        reader_.feed(bytes, static_cast<size_t>(got));
        if (!reader_.frameReady()) continue;
        Frame frame = reader_.frame();
        lastPayload_.assign(frame.payload, frame.payload + frame.length);
        if ((frame.type == FRAME_SNAPSHOT || frame.type == FRAME_DIFF) &&
            !applyScreenFrame(frame, &screen_)) {
            malformed_ = true;
        }
        reader_.next();
        return Frame{frame.type, lastPayload_.data(), lastPayload_.size()};
    }
    return none;
}

bool ConsoleClient::waitFor(uint8_t type) {
    for (;;) {
        Frame frame = nextFrame();
        if (frame.type == 0) return false;
        if (frame.type == type) return true;
    }
}

std::string ConsoleClient::lastText() const {
    return std::string(lastPayload_.begin(), lastPayload_.end());
}

void ConsoleClient::sendKey(const KeyStroke& key) {
    std::vector<uint8_t> frame;
    appendKey(frame, key);
    sendRaw(frame);
}

void ConsoleClient::sendRaw(const std::vector<uint8_t>& bytes) {
    if (fd_ >= 0) send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    pump(console_);
}

std::string ConsoleClient::row(int row) const {
    std::string text;
    for (int column = 0; column < SCREEN_COLUMNS; column++) {
        text += static_cast<char>(screen_.cells[(row * SCREEN_COLUMNS + column) * 2]);
    }
    return text;
}

PresentedScreen::PresentedScreen() {
    ScreenState blank;
    clearScreenState(&blank);
    memcpy(cells, blank.cells, sizeof cells);
}

void PresentedScreen::write(int row, int column, const std::string& text, uint8_t attribute) {
    for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < SCREEN_COLUMNS; i++) {
        uint8_t* cell = cells + (row * SCREEN_COLUMNS + column + i) * 2;
        cell[0] = static_cast<uint8_t>(text[i]);
        cell[1] = attribute;
    }
    cursorRow = row;
    cursorColumn = column + static_cast<int>(text.size());
}

ScreenImage PresentedScreen::image() const {
    ScreenImage image;
    image.cells = cells;
    image.cursorRow = cursorRow;
    image.cursorColumn = cursorColumn;
    image.cursorVisible = true;
    return image;
}
