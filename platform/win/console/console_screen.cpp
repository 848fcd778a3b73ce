/*
 * Shows the emulated 80x25 text screen on a Win32 console, in a screen buffer of its own. After
 * open() has made and activated the buffer, draw() compares each picture with a copy of the last
 * one and sends only the rows that changed, then the cursor. show() and refit() discard that copy
 * when the console may no longer match it, so the next draw() repaints everything.
 * leaveFinalPicture() works apart from this, putting a last picture into a buffer the caller
 * supplies.
 */
#include "platform/win/console/console_screen.h"

#include <string.h>

#include <algorithm>

#include "platform/host/console/cp437.h"

namespace {

const BYTE kNoBlink = 0x7F;  // the attribute's blink bit would be a bright background here
// Scan lines of a character cell: the colour adapter's eight, the monochrome one's fourteen.
const int kColourCellLines = 8, kMonoCellLines = 14;
const int kScanLineMask = 0x1F;

SMALL_RECT rowsRect(int first, int last) {
    return SMALL_RECT{0, SHORT(first), SHORT(SCREEN_COLUMNS - 1), SHORT(last)};
}

bool rowDiffers(const uint8_t* a, const uint8_t* b, int row) {
    // Two bytes a cell, character then attribute, so row 2 starts at byte 320.
    size_t at = size_t(row) * SCREEN_COLUMNS * 2;
    return memcmp(a + at, b + at, SCREEN_COLUMNS * 2) != 0;
}

}  // namespace

CHAR_INFO consoleCell(uint8_t character, uint8_t attribute) {
    CHAR_INFO cell;
    cell.Char.UnicodeChar = static_cast<WCHAR>(cp437::toUnicode(character));
    // Text attributes and console attributes use the same colour bits, so no table is needed: 9Fh
    // simply becomes 1Fh.
    cell.Attributes = attribute & kNoBlink;
    return cell;
}

CONSOLE_CURSOR_INFO consoleCursor(uint16_t shape, bool visible) {
    int first = (shape >> 8) & kScanLineMask, last = shape & kScanLineMask;
    int cellLines = last >= kColourCellLines ? kMonoCellLines : kColourCellLines;
    // A cursor that wraps round (its last line above its first) covers the cell.
    int lines = last >= first ? last - first + 1 : cellLines;
    DWORD percent = DWORD(lines * 100 / cellLines);
    // Windows accepts 1 to 100 only. A shape such as 001Fh, 32 lines in a cell of 14, would
    // otherwise give 228.
    if (percent < 1) percent = 1;
    if (percent > 100) percent = 100;
    return CONSOLE_CURSOR_INFO{percent, visible ? TRUE : FALSE};
}

ConsoleScreen::~ConsoleScreen() {
    if (buffer_ != INVALID_HANDLE_VALUE) CloseHandle(buffer_);
}

bool ConsoleScreen::open(std::string* error) {
    buffer_ = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (buffer_ == INVALID_HANDLE_VALUE) {
        *error = "cannot make a screen buffer on the console";
        return false;
    }
    // If this fails, buffer_ stays set and the destructor closes it.
    if (!SetConsoleActiveScreenBuffer(buffer_)) {
        *error = "cannot show a screen buffer on the console";
        return false;
    }
    fit();
    return true;
}

void ConsoleScreen::show() {
    SetConsoleActiveScreenBuffer(buffer_);
    fit();
    // Along with the picture, the cursor record gets values that placeCursor() cannot match,
    // position -1,-1 and size 0, so both are sent again.
    known_ = false;
    cursorAt_ = COORD{-1, -1};
    cursor_ = CONSOLE_CURSOR_INFO{0, FALSE};
}

bool ConsoleScreen::refit() {
    if (fitted()) return false;
    show();
    return true;
}

bool ConsoleScreen::fitted() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    // A failed query counts as fitted, so that refit() does not force a full repaint on every
    // call.
    if (!GetConsoleScreenBufferInfo(buffer_, &info)) return true;
    return info.dwSize.X == SCREEN_COLUMNS && info.dwSize.Y == SCREEN_ROWS;
}

// A buffer can be no smaller than its window: a larger window is narrowed first. A display
// too small for 80x25 characters gets the largest window it can take, its bottom rows.
void ConsoleScreen::fit() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
    // Window edges are inclusive, hence the + 1.
    int width = info.srWindow.Right - info.srWindow.Left + 1;
    int height = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (width > SCREEN_COLUMNS || height > SCREEN_ROWS) {
        SMALL_RECT inside{0, 0, SHORT((std::min)(width, int(SCREEN_COLUMNS)) - 1),
                          SHORT((std::min)(height, int(SCREEN_ROWS)) - 1)};
        SetConsoleWindowInfo(buffer_, TRUE, &inside);
    }
    // Has to come between the two window changes: the buffer cannot shrink below the old window,
    // and the final window must lie inside the new buffer.
    SetConsoleScreenBufferSize(buffer_, COORD{SCREEN_COLUMNS, SCREEN_ROWS});
    COORD largest = GetLargestConsoleWindowSize(buffer_);
    int columns = largest.X > 0 && largest.X < SCREEN_COLUMNS ? largest.X : int(SCREEN_COLUMNS);
    int rows = largest.Y > 0 && largest.Y < SCREEN_ROWS ? largest.Y : int(SCREEN_ROWS);
    // With room for only 20 rows the window covers rows 5 to 24.
    SMALL_RECT window{0, SHORT(SCREEN_ROWS - rows), SHORT(columns - 1), SHORT(SCREEN_ROWS - 1)};
    SetConsoleWindowInfo(buffer_, TRUE, &window);
}

void ConsoleScreen::draw(const ScreenImage& screen) {
    int first = -1;
    // Goes one step past the last row, where changed is false, so that a run reaching the bottom
    // is written too. Neighbouring changed rows share one call: if rows 3 to 5 differ, they go out
    // together at row 6.
    for (int row = 0; row <= SCREEN_ROWS; row++) {
        bool changed = row < SCREEN_ROWS && (!known_ || rowDiffers(shown_, screen.cells, row));
        if (changed && first < 0) first = row;
        if (!changed && first >= 0) {
            writeRows(screen.cells, first, row - 1);
            first = -1;
        }
    }
    memcpy(shown_, screen.cells, sizeof shown_);
    known_ = true;
    placeCursor(screen);
}

void ConsoleScreen::writeRows(const uint8_t* cells, int first, int last) {
    CHAR_INFO row[SCREEN_ROWS * SCREEN_COLUMNS];
    int count = (last - first + 1) * SCREEN_COLUMNS;
    const uint8_t* cell = cells + size_t(first) * SCREEN_COLUMNS * 2;
    for (int i = 0; i < count; i++) row[i] = consoleCell(cell[2 * i], cell[2 * i + 1]);
    // WriteConsoleOutputW writes the area it really used back into the rectangle, so it needs a
    // variable.
    SMALL_RECT rect = rowsRect(first, last);
    WriteConsoleOutputW(buffer_, row, COORD{SCREEN_COLUMNS, SHORT(last - first + 1)}, COORD{0, 0},
                        &rect);
}

// Set only when it changes: each call is a round trip to the console.
void ConsoleScreen::placeCursor(const ScreenImage& screen) {
    bool inside = screen.cursorRow >= 0 && screen.cursorRow < SCREEN_ROWS &&
                  screen.cursorColumn >= 0 && screen.cursorColumn < SCREEN_COLUMNS;
    // A cursor outside the screen is hidden, and its position is neither sent nor recorded.
    CONSOLE_CURSOR_INFO cursor = consoleCursor(screen.cursorShape, screen.cursorVisible && inside);
    if (cursor.dwSize != cursor_.dwSize || cursor.bVisible != cursor_.bVisible) {
        SetConsoleCursorInfo(buffer_, &cursor);
        cursor_ = cursor;
    }
    COORD at{SHORT(screen.cursorColumn), SHORT(screen.cursorRow)};
    if (inside && (at.X != cursorAt_.X || at.Y != cursorAt_.Y)) {
        SetConsoleCursorPosition(buffer_, at);
        cursorAt_ = at;
    }
}

void leaveFinalPicture(HANDLE operatorBuffer, const uint8_t* cells) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(operatorBuffer, &info)) return;
    // Leaves one line of the buffer for the cursor below the picture; a buffer 25 lines high gets
    // 24 rows.
    int rows = (std::min)(int(SCREEN_ROWS), info.dwSize.Y - 1);
    if (rows <= 0) return;
    // New lines make room below what the buffer shows, scrolling it as output would.
    std::wstring room = info.dwCursorPosition.X > 0 ? L"\r\n" : L"";
    for (int i = 0; i < rows; i++) room += L"\r\n";
    DWORD written;
    WriteConsoleW(operatorBuffer, room.data(), DWORD(room.size()), &written, nullptr);
    // Read again because the new lines moved the cursor and may have scrolled the buffer.
    if (!GetConsoleScreenBufferInfo(operatorBuffer, &info)) return;
    int top = info.dwCursorPosition.Y - rows;
    if (top < 0) return;
    CHAR_INFO picture[SCREEN_ROWS * SCREEN_COLUMNS];
    // When not all rows fit, the top ones are dropped: with 24 rows, copying starts at row 1.
    const uint8_t* first = cells + size_t(SCREEN_ROWS - rows) * SCREEN_COLUMNS * 2;
    for (int i = 0; i < rows * SCREEN_COLUMNS; i++)
        picture[i] = consoleCell(first[2 * i], first[2 * i + 1]);
    SMALL_RECT rect{0, SHORT(top), SHORT(SCREEN_COLUMNS - 1), SHORT(top + rows - 1)};
    WriteConsoleOutputW(operatorBuffer, picture, COORD{SCREEN_COLUMNS, SHORT(rows)}, COORD{0, 0},
                        &rect);
}
