/*
 * Plays the far end of a socket console and the program whose screen it shows, with both sides
 * driven from the test's own calls. Connecting, sending and closing each pump the console
 * afterwards so that it can react, and a wait for a frame pumps it between short polls. The frame
 * stream keeps the mirror of the screen, which the row and text queries read.
 */
#include "tests/unit/platform/host/console/console_client.h"

#include <string.h>

using namespace consolewire;

namespace {
// Each wait gives up after this many rounds, a pump and a poll of 5 ms each: far beyond
// what a loopback needs.
const int WAIT_ROUNDS = 400;
const int ROUND_MILLISECONDS = 5;
// Shared by all consoles a test run creates; it just moves forward, so no service call sees an
// earlier moment.
int64_t pumpClock = 0;
}  // namespace

void pump(SocketConsole& console, int times) {
    for (int i = 0; i < times; i++) {
        pumpClock += 1000000;
        console.service(pumpClock);
    }
}

ConsoleClient::ConsoleClient(SocketConsole& console, const std::string& path)
    : console_(console), stream_(path) {
    pump(console_);
}

ConsoleClient::~ConsoleClient() { hangUp(); }

void ConsoleClient::hangUp() {
    stream_.close();
    pump(console_);
}

Frame ConsoleClient::nextFrame() {
    int rounds = 0;
    // The callback runs while no frame is there yet. Returning false gives up, which bounds the
    // silence to about 400 rounds of 5 ms, or two seconds.
    bool got = stream_.readFrame(ROUND_MILLISECONDS, [this, &rounds] {
        if (rounds++ == WAIT_ROUNDS) return false;
        pump(console_);
        return true;
    });
    return got ? stream_.frame() : Frame{0, nullptr, 0};
}

bool ConsoleClient::waitFor(uint8_t type) {
    for (;;) {
        Frame frame = nextFrame();
        if (frame.type == 0) return false;
        if (frame.type == type) return true;
    }
}

std::string ConsoleClient::lastText() const { return stream_.payloadText(); }

void ConsoleClient::sendKey(const KeyStroke& key) {
    std::vector<uint8_t> frame;
    appendKey(frame, key);
    sendRaw(frame);
}

void ConsoleClient::sendRaw(const std::vector<uint8_t>& bytes) {
    stream_.send(bytes);
    pump(console_);
}

std::string ConsoleClient::row(int row) const { return stream_.rowText(row); }

PresentedScreen::PresentedScreen() {
    ScreenState blank;
    clearScreenState(&blank);
    memcpy(cells, blank.cells, sizeof cells);
}

void PresentedScreen::write(int row, int column, const std::string& text, uint8_t attribute) {
    // Text past the right edge is dropped and does not run on into the next row: four characters
    // at column 78 fill two cells.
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
    // The image points at this object's cells and holds no copy, so the screen must outlive it.
    image.cells = cells;
    image.cursorRow = cursorRow;
    image.cursorColumn = cursorColumn;
    image.cursorVisible = true;
    return image;
}
