#include "platform/host/bios/video_bios.h"

#include <string.h>

namespace {
const uint8_t kBel = 0x07, kBs = 0x08, kLf = 0x0A, kCr = 0x0D;
const uint8_t kModeBits = 0x7F;
const int kLastRow = SCREEN_ROWS - 1, kLastColumn = SCREEN_COLUMNS - 1;

int clampTo(int v, int last) { return v < 0 ? 0 : (v > last ? last : v); }
}  // namespace

VideoBios::VideoBios() { setMode(VIDEO_MODE_COLOUR_TEXT); }

void VideoBios::setMode(uint8_t mode) {
    bool keep = (mode & VIDEO_MODE_NO_CLEAR) != 0;
    mode &= kModeBits;
    mode_ = (mode == VIDEO_MODE_MONO_TEXT) ? VIDEO_MODE_MONO_TEXT : VIDEO_MODE_COLOUR_TEXT;
    shape_ = (mode_ == VIDEO_MODE_MONO_TEXT) ? VIDEO_CURSOR_MONO : VIDEO_CURSOR_COLOUR;
    if (!keep) blankRows(0, 0, kLastRow, kLastColumn, VIDEO_DEFAULT_ATTR);
    row_ = column_ = 0;
    notify();
}

void VideoBios::handle(REGS* r) {
    switch (r->h.ah) {
    case VIDEO_FN_SET_MODE: setMode(r->h.al); break;
    case VIDEO_FN_CURSOR_SHAPE:
        shape_ = r->x.cx;
        notify();
        break;
    case VIDEO_FN_SET_CURSOR:
        if (r->h.bh == 0) setCursor(r->h.dh, r->h.dl);  // only page 0 is shown
        break;
    case VIDEO_FN_GET_CURSOR:
        r->h.dh = uint8_t(row_);
        r->h.dl = uint8_t(column_);
        r->x.cx = shape_;
        break;
    case VIDEO_FN_SCROLL_UP: scroll(r, true); break;
    case VIDEO_FN_SCROLL_DOWN: scroll(r, false); break;
    case VIDEO_FN_READ_CELL:
        r->h.al = charAt(row_, column_);
        r->h.ah = attrAt(row_, column_);
        break;
    case VIDEO_FN_WRITE_CELL: writeCells(r->h.al, r->h.bl, r->x.cx, true); break;
    case VIDEO_FN_WRITE_CHAR: writeCells(r->h.al, 0, r->x.cx, false); break;
    case VIDEO_FN_TELETYPE: teletype(r->h.al); break;
    case VIDEO_FN_GET_MODE:
        r->h.al = mode_;
        r->h.ah = SCREEN_COLUMNS;
        r->h.bh = 0;
        break;
    default: break;  // other functions (pages, palettes, graphics) do nothing here
    }
}

// The BIOS stores any position; one off the screen simply puts the cursor out of sight.
// Here it is kept on the screen so that later writes stay inside the buffer.
void VideoBios::setCursor(int row, int column) {
    row_ = clampTo(row, kLastRow);
    column_ = clampTo(column, kLastColumn);
    notify();
}

// AL lines (0, or more than the window holds: blank the window), BH the blank attribute,
// CH/CL upper-left and DH/DL lower-right corners, inclusive.
void VideoBios::scroll(REGS* r, bool up) {
    int top = clampTo(r->h.ch, kLastRow), left = clampTo(r->h.cl, kLastColumn);
    int bottom = clampTo(r->h.dh, kLastRow), right = clampTo(r->h.dl, kLastColumn);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1, lines = r->h.al;
    if (lines == 0 || lines > height) lines = height;
    int width = (right - left + 1) * 2;
    for (int i = 0; i < height - lines; i++) {
        int to = up ? top + i : bottom - i, from = up ? to + lines : to - lines;
        memmove(&cells_[cellIndex(to, left)], &cells_[cellIndex(from, left)], size_t(width));
    }
    if (up) blankRows(bottom - lines + 1, left, bottom, right, r->h.bh);
    else blankRows(top, left, top + lines - 1, right, r->h.bh);
    notify();
}

// Repeated writes run on along the rows from the cursor and stop at the end of the buffer.
void VideoBios::writeCells(uint8_t ch, uint8_t attr, uint16_t count, bool withAttr) {
    int cell = row_ * SCREEN_COLUMNS + column_;
    for (int i = 0; i < count && cell < SCREEN_ROWS * SCREEN_COLUMNS; i++, cell++) {
        cells_[cell * 2] = ch;
        if (withAttr) cells_[cell * 2 + 1] = attr;
    }
    notify();
}

// Teletype in a text mode writes the character and keeps the cell's attribute.
void VideoBios::teletype(uint8_t ch) {
    switch (ch) {
    case kBel:
        if (beep_) beep_();
        return;
    case kBs:
        if (column_ > 0) column_--;
        break;
    case kCr: column_ = 0; break;
    case kLf: lineFeed(); break;
    default:
        cells_[cellIndex(row_, column_)] = ch;
        if (++column_ > kLastColumn) {
            column_ = 0;
            lineFeed();
        }
        break;
    }
    notify();
}

// At the bottom row the whole screen scrolls; the new row takes the attribute of the cell
// the cursor stands on, as the IBM BIOS does.
void VideoBios::lineFeed() {
    if (row_ < kLastRow) {
        row_++;
        return;
    }
    REGS r = {};
    r.h.al = 1;
    r.h.bh = attrAt(row_, column_);
    r.h.dh = kLastRow;
    r.h.dl = kLastColumn;
    scroll(&r, true);
}

void VideoBios::blankRows(int top, int left, int bottom, int right, uint8_t attr) {
    for (int row = top; row <= bottom; row++)
        for (int column = left; column <= right; column++) {
            cells_[cellIndex(row, column)] = ' ';
            cells_[cellIndex(row, column) + 1] = attr;
        }
}

ScreenImage VideoBios::image() const {
    ScreenImage s;
    s.cells = cells_;
    s.cursorRow = row_;
    s.cursorColumn = column_;
    s.cursorVisible = (shape_ >> 8 & VIDEO_CURSOR_OFF_BIT) == 0;
    s.cursorShape = shape_;
    return s;
}

void VideoBios::notify() {
    if (changed_) changed_();
}
