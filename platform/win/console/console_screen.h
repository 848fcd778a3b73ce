// The PC's 80x25 text screen on a console screen buffer of the program's own. The
// operator's buffer (its size, contents, scrollback and cursor) is left as it was and is
// made active again at the end; the window is set to show the 80x25 buffer whole, or as
// much of it as the display allows, bottom rows first so that the status rows stay in sight.
// Only rows that changed are written, in code page 437 as Unicode, each cell's colours as
// the console's (the console has no blinking: a blinking cell shows steady).
#ifndef TOLVEK_WIN_CONSOLE_SCREEN_H
#define TOLVEK_WIN_CONSOLE_SCREEN_H

#include <windows.h>

#include <string>

#include "platform/host/bios/screen_image.h"

class ConsoleScreen {
public:
    ConsoleScreen() = default;
    ~ConsoleScreen();
    ConsoleScreen(const ConsoleScreen&) = delete;
    ConsoleScreen& operator=(const ConsoleScreen&) = delete;

    // Makes the buffer and shows it. False and a one-line reason.
    bool open(std::string* error);
    HANDLE handle() const { return buffer_; }
    // Shows the buffer again, refitted, everything redrawn at the next draw (after a child
    // program may have changed it).
    void show();
    // The window or the buffer changed size (the operator resized the window): refitted
    // and redrawn when it is no longer 80x25; false when nothing changed. Refitting makes
    // a size event of its own, which then finds the buffer fitted.
    bool refit();
    // Writes what differs from what the buffer holds, and places the cursor.
    void draw(const ScreenImage& screen);

private:
    void fit();
    bool fitted();
    void writeRows(const uint8_t* cells, int first, int last);
    void placeCursor(const ScreenImage& screen);

    HANDLE buffer_ = INVALID_HANDLE_VALUE;
    uint8_t shown_[SCREEN_ROWS * SCREEN_COLUMNS * 2];
    bool known_ = false;  // shown_ is what the buffer holds
    CONSOLE_CURSOR_INFO cursor_ = {0, FALSE};
    COORD cursorAt_ = {-1, -1};
};

// A cell of the PC's screen as a console cell.
CHAR_INFO consoleCell(uint8_t character, uint8_t attribute);
// The console's cursor size (percent of the cell) and visibility for a BIOS cursor shape.
CONSOLE_CURSOR_INFO consoleCursor(uint16_t shape, bool visible);

// The last picture left on the operator's buffer, as a PC's screen stays after a program
// ends: below what the buffer showed, the cursor on the line after it for the next prompt.
void leaveFinalPicture(HANDLE operatorBuffer, const uint8_t* cells);

#endif
