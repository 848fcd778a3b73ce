// A bare client of the socket console for tests: connects, reads frames into a mirror of
// the screen, sends keystrokes. Every wait pumps the node's console and is bounded.
#ifndef TOLVEK_TESTS_UNIT_PLATFORM_HOST_CONSOLE_CONSOLE_CLIENT_H
#define TOLVEK_TESTS_UNIT_PLATFORM_HOST_CONSOLE_CONSOLE_CLIENT_H

#include <string>
#include <vector>

#include "platform/host/console/socket_console.h"
#include "tests/support/console/frame_stream.h"

class ConsoleClient {
public:
    // Connects to `path`; connected() tells whether that worked.
    ConsoleClient(SocketConsole& console, const std::string& path);
    ~ConsoleClient();
    bool connected() const { return stream_.connected(); }

    // The next frame from the node, or a frame of type 0 when none came (the node closed or
    // nothing arrived within the bound). Screen frames are applied to screen().
    consolewire::Frame nextFrame();
    // Reads frames until one of `type` arrives; false if the stream ended first.
    bool waitFor(uint8_t type);
    std::string lastText() const;  // the payload of the last frame, as text

    void sendKey(const KeyStroke& key);
    void sendRaw(const std::vector<uint8_t>& bytes);
    void hangUp();

    const consolewire::ScreenState& screen() const { return stream_.screen(); }
    std::string row(int row) const;  // the characters of one row
    bool sawMalformed() const { return stream_.sawMalformed(); }

private:
    SocketConsole& console_;
    FrameStream stream_;
};

// Drives the node's console as the machine would: service at a fresh moment each time, so
// screen updates are never held back by the flush interval.
void pump(SocketConsole& console, int times = 1);

const uint8_t YELLOW_ON_BLACK = 0x0E;

// The screen a program would present: blanks, then `text` at a row and column.
struct PresentedScreen {
    uint8_t cells[consolewire::SCREEN_CELL_BYTES];
    int cursorRow = 0, cursorColumn = 0;
    PresentedScreen();
    void write(int row, int column, const std::string& text, uint8_t attribute = YELLOW_ON_BLACK);
    ScreenImage image() const;
};

#endif
