/*
 * Reads the character byte of each two-byte cell, skips the attribute byte and converts what
 * remains of the row to UTF-8.
 */
#include "platform/host/console/screen_text.h"

#include "platform/host/console/cp437.h"

namespace {
// A zero byte is cut like a space at a row's end; inside a row it still goes through toUnicode().
bool blank(uint8_t c) { return c == ' ' || c == 0; }
}  // namespace

std::string screenRowUtf8(const ScreenImage& screen, int row) {
    const uint8_t* cells = screen.cells + row * SCREEN_COLUMNS * 2;
    int end = SCREEN_COLUMNS;
    while (end > 0 && blank(cells[(end - 1) * 2])) end--;
    std::string text;
    for (int column = 0; column < end; column++)
        cp437::appendUtf8(text, cp437::toUnicode(cells[column * 2]));
    return text;
}

std::string screenUtf8(const ScreenImage& screen) {
    std::string text;
    for (int row = 0; row < SCREEN_ROWS; row++) text += screenRowUtf8(screen, row) + "\n";
    return text;
}
