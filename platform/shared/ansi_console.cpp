#include "platform/shared/ansi_console.h"

#include "platform/shared/video_functions.h"

namespace {
const uint8_t kEsc = 0x1B, kBel = 0x07, kBs = 0x08, kTab = 0x09, kLf = 0x0A, kCr = 0x0D;
const uint8_t kCan = 0x18, kSub = 0x1A;
const int kTabWidth = 8;
const int kLastRow = SCREEN_ROWS - 1, kLastColumn = SCREEN_COLUMNS - 1;

enum : uint8_t {
    ATTR_FOREGROUND = 0x07,
    ATTR_BRIGHT = 0x08,
    ATTR_BACKGROUND = 0x70,
    ATTR_BLINK = 0x80,
    ATTR_NORMAL = 0x07,
};

// ANSI colour numbers run red, green, yellow, blue...; the CGA's bits are blue, green, red.
const uint8_t kAnsiToCga[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int clampTo(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }
}  // namespace

void AnsiConsole::write(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; i++) put(bytes[i]);
}

// As on a VT100: CAN and SUB abort any sequence, and a control character inside an escape or
// control sequence is carried out where it stands while the sequence goes on (a CR or LF a
// BBS's line wrap put into the middle of one). In text CAN and SUB are the arrows of CP437.
void AnsiConsole::put(uint8_t byte) {
    if (state_ != State::Text && (byte == kCan || byte == kSub)) {
        state_ = State::Text;
        return;
    }
    bool inSequence = state_ == State::Escape || state_ == State::Csi || state_ == State::Charset;
    if (inSequence && byte < 0x20 && byte != kEsc) {
        control(byte);
        return;
    }
    switch (state_) {
    case State::Text: text(byte); break;
    case State::Escape: escape(byte); break;
    case State::Csi: csiByte(byte); break;
    case State::Charset: state_ = State::Text; break;  // ESC ( B and the like: one byte more
    case State::Osc:  // ESC ] ... ended by BEL or ESC backslash (a terminal title)
        if (byte == kBel) state_ = State::Text;
        if (byte == kEsc) state_ = State::OscEscape;
        break;
    case State::OscEscape: state_ = (byte == '\\') ? State::Text : State::Osc; break;
    }
}

void AnsiConsole::text(uint8_t byte) {
    if (byte == kEsc) {
        state_ = State::Escape;
    } else if (!control(byte)) {
        printable(byte);
    }
}

// The controls the console acts on; false for any other byte.
bool AnsiConsole::control(uint8_t byte) {
    switch (byte) {
    case kCr:
    case kLf:
    case kBs:
    case kBel: teletype(byte); return true;
    case kTab: tab(); return true;
    default: return false;
    }
}

void AnsiConsole::escape(uint8_t byte) {
    state_ = State::Text;
    if (byte == '[') {
        state_ = State::Csi;
        paramCount_ = 0;
        paramStarted_ = false;
        privateMarker_ = false;
    } else if (byte == ']') {
        state_ = State::Osc;
    } else if (byte == '(' || byte == ')' || byte == '#') {
        state_ = State::Charset;
    }
    // any other ESC x is a two-byte sequence this console has no use for
}

void AnsiConsole::csiByte(uint8_t byte) {
    if (byte >= '0' && byte <= '9') {
        if (!paramStarted_) {
            if (paramCount_ == kMaxParams) return;  // extra parameters are dropped
            params_[paramCount_++] = 0;
            paramStarted_ = true;
        }
        int& p = params_[paramCount_ - 1];
        p = p * 10 + (byte - '0');
        if (p > kMaxParamValue) p = kMaxParamValue;
    } else if (byte == ';') {
        if (!paramStarted_ && paramCount_ < kMaxParams) params_[paramCount_++] = -1;  // empty
        paramStarted_ = false;
    } else if (byte >= '<' && byte <= '?') {
        privateMarker_ = true;
    } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Text;
        if (!privateMarker_) perform(byte);
    } else if (byte == kEsc) {
        state_ = State::Escape;  // a broken sequence: start over with the new one
    }
    // intermediate bytes (20h-2Fh) are skipped
}

int AnsiConsole::param(int i, int fallback) const {
    if (i >= paramCount_ || params_[i] <= 0) return fallback;
    return params_[i];
}

void AnsiConsole::perform(uint8_t final) {
    switch (final) {
    case 'm': selectGraphicRendition(); break;
    case 'A': cursorMove(-param(0, 1), 0); break;
    case 'B': cursorMove(param(0, 1), 0); break;
    case 'C': cursorMove(0, param(0, 1)); break;
    case 'D': cursorMove(0, -param(0, 1)); break;
    case 'H':
    case 'f': cursorPlace(param(0, 1) - 1, param(1, 1) - 1); break;
    case 's': getCursor(&savedRow_, &savedColumn_); break;
    case 'u': cursorPlace(savedRow_, savedColumn_); break;
    case 'J': eraseDisplay(paramCount_ > 0 && params_[0] > 0 ? params_[0] : 0); break;
    case 'K': eraseLine(); break;
    default: break;  // other sequences (modes, reports, scrolling regions) are passed over
    }
}

void AnsiConsole::selectGraphicRendition() {
    if (paramCount_ == 0) resetPen();
    for (int i = 0; i < paramCount_; i++) {
        int p = params_[i] < 0 ? 0 : params_[i];
        if (p == 0) resetPen();
        else if (p == 1) attr_ |= ATTR_BRIGHT;
        else if (p == 5) attr_ |= ATTR_BLINK;
        else if (p == 7 || p == 27) reverse_ = p == 7;
        else if (p == 8 || p == 28) conceal_ = p == 8;
        else if (p >= 30 && p <= 37)
            attr_ = uint8_t((attr_ & ~ATTR_FOREGROUND) | kAnsiToCga[p - 30]);
        else if (p >= 40 && p <= 47)
            attr_ = uint8_t((attr_ & ~ATTR_BACKGROUND) | kAnsiToCga[p - 40] << 4);
    }
}

void AnsiConsole::resetPen() {
    attr_ = ATTR_NORMAL;
    reverse_ = conceal_ = false;
}

// Reverse video (7) swaps the pen's two colours, the brightness and the blink staying where
// they are; concealed text (8) is drawn in the background's colour. Both last until 0, as
// with ANSI.SYS, or until 27 and 28 turn them off.
uint8_t AnsiConsole::attribute() const {
    uint8_t a = attr_;
    if (reverse_)
        a = uint8_t((a & (ATTR_BRIGHT | ATTR_BLINK)) | (a & ATTR_FOREGROUND) << 4 |
                    (a & ATTR_BACKGROUND) >> 4);
    if (conceal_) a = uint8_t((a & (ATTR_BACKGROUND | ATTR_BLINK)) | (a & ATTR_BACKGROUND) >> 4);
    return a;
}

void AnsiConsole::cursorMove(int dRow, int dColumn) {
    int row, column;
    getCursor(&row, &column);
    cursorPlace(clampTo(row + dRow, 0, kLastRow), clampTo(column + dColumn, 0, kLastColumn));
}

void AnsiConsole::cursorPlace(int row, int column) {
    row = clampTo(row, 0, kLastRow);
    column = clampTo(column, 0, kLastColumn);
    video(VIDEO_FN_SET_CURSOR, 0, 0, 0, uint16_t(row << 8 | column));
}

// 0: from the cursor to the end of the screen; 1: from the start to the cursor; 2: all of
// it, and the cursor goes home as ANSI.SYS does.
void AnsiConsole::eraseDisplay(int mode) {
    int row, column;
    getCursor(&row, &column);
    if (mode == 2) {
        clearBlock(0, 0, kLastRow, kLastColumn);
        cursorPlace(0, 0);
    } else if (mode == 1) {
        if (row > 0) clearBlock(0, 0, row - 1, kLastColumn);
        clearBlock(row, 0, row, column);
    } else if (mode == 0) {
        clearBlock(row, column, row, kLastColumn);
        if (row < kLastRow) clearBlock(row + 1, 0, kLastRow, kLastColumn);
    }
}

void AnsiConsole::eraseLine() {
    int row, column;
    getCursor(&row, &column);
    clearBlock(row, column, row, kLastColumn);
}

// A character is written with the current colour at the cursor (09h), then the cursor
// moves on (02h); at the end of a row the driver wraps with CR LF through the teletype,
// so that a line feed is always seen as one.
void AnsiConsole::printable(uint8_t ch) {
    int row, column;
    getCursor(&row, &column);
    video(VIDEO_FN_WRITE_CELL, ch, attribute(), 1, 0);
    if (column < kLastColumn) {
        cursorPlace(row, column + 1);
    } else {
        teletype(kCr);
        teletype(kLf);
    }
}

void AnsiConsole::tab() {
    int row, column;
    getCursor(&row, &column);
    int spaces = kTabWidth - column % kTabWidth;
    for (int i = 0; i < spaces; i++) printable(' ');
}

void AnsiConsole::video(uint8_t ah, uint8_t al, uint16_t bx, uint16_t cx, uint16_t dx, REGS* out) {
    REGS r = {};
    r.h.ah = ah;
    r.h.al = al;
    r.x.bx = bx;
    r.x.cx = cx;
    r.x.dx = dx;
    videoCall_(videoContext_, &r);
    if (out) *out = r;
}

void AnsiConsole::teletype(uint8_t ch) { video(VIDEO_FN_TELETYPE, ch, 0, 0, 0); }

void AnsiConsole::getCursor(int* row, int* column) {
    REGS r;
    video(VIDEO_FN_GET_CURSOR, 0, 0, 0, 0, &r);
    *row = r.h.dh;
    *column = r.h.dl;
}

void AnsiConsole::clearBlock(int top, int left, int bottom, int right) {
    video(VIDEO_FN_SCROLL_UP, 0, uint16_t(attribute() << 8), uint16_t(top << 8 | left),
          uint16_t(bottom << 8 | right));
}
