/*
 * Waits on a node by reading one frame at a time and looking again at the mirrored screen or the
 * end flag. Both waits test their condition first, so what has already come needs no further
 * frame. They share ended_, so an end seen while waiting for text still satisfies waitForEnd.
 */
#include "tests/support/e2e/node_console.h"

#include "tests/support/e2e/monotonic_seconds.h"

#include <vector>

using namespace consolewire;

namespace {

// A guard against a node that never answers, not a timing check.
const int GIVE_UP_SECONDS = 30;
const int POLL_MILLISECONDS = 100;

}  // namespace

NodeConsole::NodeConsole(const std::string& socketPath) : stream_(socketPath) {}

NodeConsole::~NodeConsole() { detach(); }

void NodeConsole::detach() { stream_.close(); }

bool NodeConsole::readFrame() {
    // The bound starts anew with each frame, so a wait over many frames may last longer than 30
    // seconds.
    double giveUp = monotonicSeconds() + GIVE_UP_SECONDS;
    if (!stream_.readFrame(POLL_MILLISECONDS, [giveUp] { return monotonicSeconds() < giveUp; }))
        return false;
    if (stream_.frame().type == FRAME_ENDED) ended_ = true;
    return true;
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
    for (int row = 0; row < SCREEN_ROWS; row++) text += stream_.rowText(row) + '\n';
    return text;
}

std::string NodeConsole::attributeText() const {
    std::string text;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        for (int column = 0; column < SCREEN_COLUMNS; column++) {
            // A cell is two bytes, character then attribute: row 1, column 2 has its attribute at
            // (80 + 2) * 2 + 1 = 165, and 0x1F prints as "1F".
            uint8_t a = stream_.screen().cells[(row * SCREEN_COLUMNS + column) * 2 + 1];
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
    stream_.send(frames);
}
