/*
 * Drives a terminal on descriptors 0 and 1 as a console backend, in raw mode and on the alternate
 * screen. Output is deferred: present() only records the wanted picture, and service() later
 * writes the cells that differ from what was last drawn. Input also runs through service(), which
 * feeds the bytes it reads to the decoder; takeKey() then hands out the finished keystrokes one by
 * one. A lone Esc is ambiguous, so nextDeadline() gives the caller the moment by which service()
 * must run again to settle it. The terminal's earlier settings come back once, through shutdown()
 * or the destructor.
 */
#include "tools/tolvek-console/terminal_console.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/console/socket_console_protocol.h"

using consolewire::ScreenState;

namespace {

// Code page 437 as the PC's character generator draws it: glyphs for the control codes too.
const uint16_t CP437_LOW[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
const uint16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
const uint16_t CP437_HOUSE = 0x2302;  // what the PC draws for 7Fh

// CGA colour numbers (blue 1, red 4) in the order of the ANSI colour numbers (red 1, blue 4).
const int CGA_TO_ANSI[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// The bright bit sits just above the three foreground bits, the blink bit just above the three
// background bits, so a background has no bright form here.
const uint8_t ATTR_BRIGHT = 0x08, ATTR_BLINK = 0x80;

const char ESC = '\x1b';
const uint8_t CHAR_ESC = 27, CHAR_ENTER = 13, CHAR_BACKSPACE = 8, CHAR_DELETE = 0x7F;
const uint8_t SCAN_ESC = 0x01, SCAN_BACKSPACE = 0x0E, SCAN_ENTER = 0x1C;
const uint8_t SCAN_F1 = 0x3B, SCAN_F10 = 0x44, SCAN_CTRL_F10 = 0x67;
const uint8_t SCAN_HOME = 0x47, SCAN_UP = 0x48, SCAN_PGUP = 0x49, SCAN_LEFT = 0x4B;
const uint8_t SCAN_RIGHT = 0x4D, SCAN_END = 0x4F, SCAN_DOWN = 0x50, SCAN_PGDN = 0x51;
const uint8_t SCAN_INSERT = 0x52, SCAN_DELETE = 0x53;
const int CTRL_MODIFIER = 5;  // xterm's modifier parameter for Ctrl

// An Esc with nothing after it for this long is the Esc key itself.
const int64_t ESCAPE_WAIT_MICROS = 50000;

// The scan code of the function key an xterm "ESC [ n ~" stands for, 0 if none.
uint8_t functionKeyScan(int n) {
    switch (n) {
    case 1: case 7: return SCAN_HOME;
    case 2: return SCAN_INSERT;
    case 3: return SCAN_DELETE;
    case 4: case 8: return SCAN_END;
    case 5: return SCAN_PGUP;
    case 6: return SCAN_PGDN;
    case 11: case 12: case 13: case 14: case 15: return static_cast<uint8_t>(SCAN_F1 + n - 11);
    // The numbering skips 16, hence 12 instead of 11: 17 gives 3Bh + 5 = 40h (F6), and 21 gives
    // 44h (F10).
    case 17: case 18: case 19: case 20: case 21: return static_cast<uint8_t>(SCAN_F1 + n - 12);
    default: return 0;
    }
}

// The scan code for a sequence that ends in a letter, 0 if none. Both the "ESC [" and "ESC O"
// forms come here, so P to S mean F1 to F4 after either.
uint8_t finalLetterScan(char letter) {
    switch (letter) {
    case 'A': return SCAN_UP;
    case 'B': return SCAN_DOWN;
    case 'C': return SCAN_RIGHT;
    case 'D': return SCAN_LEFT;
    case 'H': return SCAN_HOME;
    case 'F': return SCAN_END;
    case 'P': case 'Q': case 'R': case 'S': return static_cast<uint8_t>(SCAN_F1 + letter - 'P');
    default: return 0;
    }
}

}  // namespace

uint32_t cp437ToUnicode(uint8_t c) {
    if (c < 0x20) return CP437_LOW[c];
    if (c < 0x7F) return c;
    if (c == 0x7F) return CP437_HOUSE;
    return CP437_HIGH[c - 0x80];
}

// Three bytes are the longest form written, which is enough for the 16-bit entries of the tables
// above: 2588h becomes E2 96 88. A code point above FFFFh must not be passed in.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The leading 0 resets the previous attribute, so blink need not be switched off separately.
// Attribute 1Fh has foreground 7, bright, on CGA blue 1, which is ANSI 4: "ESC [0;97;44m".
std::string sgrForAttribute(uint8_t attribute) {
    int fg = CGA_TO_ANSI[attribute & 0x07], bg = CGA_TO_ANSI[(attribute >> 4) & 0x07];
    std::string sgr = "\x1b[0";
    if (attribute & ATTR_BLINK) sgr += ";5";
    sgr += ";" + std::to_string((attribute & ATTR_BRIGHT ? 90 : 30) + fg);
    sgr += ";" + std::to_string(40 + bg) + "m";
    return sgr;
}

void KeyDecoder::feed(const std::string& bytes) {
    pending_ += bytes;
    decode();
}

bool KeyDecoder::take(KeyStroke* key) {
    if (keys_.empty()) return false;
    key->scan = static_cast<uint8_t>(keys_[0]);
    key->character = static_cast<uint8_t>(keys_[1]);
    key->ctrlBreak = false;
    keys_.erase(0, 2);
    return true;
}

// Acts only on a single waiting Esc. A longer unfinished sequence, such as "ESC [", stays in
// pending_ until more bytes arrive.
void KeyDecoder::flushPendingEscape() {
    if (!escapePending()) return;
    pending_.clear();
    push(SCAN_ESC, CHAR_ESC);
}

// Both bytes are always added together, since take() removes them in twos and relies on the even
// length.
void KeyDecoder::push(uint8_t scan, uint8_t character) {
    keys_ += static_cast<char>(scan);
    keys_ += static_cast<char>(character);
}

void KeyDecoder::decode() {
    size_t at = 0;
    while (at < pending_.size()) {
        uint8_t c = static_cast<uint8_t>(pending_[at]);
        size_t used = 1;
        if (c == CHAR_ESC) {
            used = decodeEscape(at);
        } else if (c >= 0x80) {
            used = decodeUtf8(at);
        } else if (c == CHAR_ENTER || c == '\n') {
            // Raw mode leaves Enter as a carriage return; a line feed is taken for the same key.
            push(SCAN_ENTER, CHAR_ENTER);
        } else if (c == CHAR_DELETE || c == CHAR_BACKSPACE) {
            push(SCAN_BACKSPACE, CHAR_BACKSPACE);
        } else {
            // Scan code 0 marks a key known by its character alone. Control codes pass through
            // here too, so Ctrl-] arrives as 1Dh.
            push(0, c);
        }
        if (used == 0) break;  // cut short: wait for the rest
        at += used;
    }
    // Only whole keys are removed; an unfinished tail stays at the front, where the next feed()
    // completes it.
    pending_.erase(0, at);
}

// Returns the bytes used, or 0 when the sequence is not complete yet.
size_t KeyDecoder::decodeEscape(size_t at) {
    size_t left = pending_.size() - at;
    if (left < 2) return 0;
    char kind = pending_[at + 1];
    if (kind != '[' && kind != 'O') {
        push(SCAN_ESC, CHAR_ESC);  // Esc typed before another key
        // Only the Esc is used up. The byte after it is decoded afresh, and if that is another Esc
        // it may begin a sequence of its own.
        return 1;
    }
    if (kind == '[' && left >= 3 && pending_[at + 2] == '[') {  // the Linux console's F1-F5
        if (left < 4) return 0;
        char letter = pending_[at + 3];
        if (letter >= 'A' && letter <= 'E') push(static_cast<uint8_t>(SCAN_F1 + letter - 'A'), 0);
        return 4;
    }
    size_t end = at + 2;
    // Only the first two numbers are kept. "ESC [21;5~" gives 21 and 5: F10 by the first, then
    // Ctrl-F10 by the second.
    int params[2] = {0, 0}, count = 0;
    while (end < pending_.size() && (isdigit(static_cast<unsigned char>(pending_[end])) || pending_[end] == ';')) {
        if (pending_[end] == ';') count++;
        else if (count < 2) params[count] = params[count] * 10 + (pending_[end] - '0');
        if (end - at > 16) return end - at;  // runaway: drop it
        end++;
    }
    if (end == pending_.size()) return 0;
    char final = pending_[end];
    uint8_t scan = final == '~' ? functionKeyScan(params[0]) : finalLetterScan(final);
    // F10 is the one key whose modifier counts; Ctrl with an arrow gives the plain arrow.
    if (scan == SCAN_F10 && params[1] == CTRL_MODIFIER) scan = SCAN_CTRL_F10;
    // An unknown sequence is still used up whole, so that its bytes do not turn up as typed
    // characters.
    if (scan != 0) push(scan, 0);
    return end - at + 1;
}

// A character typed outside ASCII arrives as UTF-8; it becomes the code page 437 character
// that draws it, or is dropped when there is none.
size_t KeyDecoder::decodeUtf8(size_t at) {
    uint8_t lead = static_cast<uint8_t>(pending_[at]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1) return 1;  // a stray continuation byte
    if (pending_.size() - at < length) return 0;
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 1Fh, leaving 3; with 29h from
    // the second byte that makes E9h, found at index 2 of the high table and so pushed as 82h.
    uint32_t cp = lead & (0x3F >> (length - 1));
    for (size_t i = 1; i < length; i++) cp = (cp << 6) | (static_cast<uint8_t>(pending_[at + i]) & 0x3F);
    // The search covers 80h to FFh only, so a character that just the low table draws is dropped.
    for (int c = 0x80; c < 0x100; c++) {
        if (cp437ToUnicode(static_cast<uint8_t>(c)) == cp) {
            push(0, static_cast<uint8_t>(c));
            break;
        }
    }
    return length;
}

namespace {

// Holds two pictures: target_ is what the node last showed, drawn_ what was last sent to the
// terminal. The terminal must already be in raw mode when the object is made, and `saved` must
// hold the settings from before that.
class TerminalConsole : public ConsoleBackend {
public:
    explicit TerminalConsole(const termios& saved) : saved_(saved) {
        consolewire::clearScreenState(&target_);
        drawn_ = target_;
        // Enters the alternate screen, turns automatic wrapping off so that a character in the
        // last column cannot move the picture, then resets the colours and clears.
        write("\x1b[?1049h\x1b[?7l\x1b[0m\x1b[H\x1b[2J");
    }
    ~TerminalConsole() override { restore(); }

    // Several calls between two service() calls cost one drawing, of the latest picture.
    void present(const ScreenImage& screen) override {
        consolewire::captureScreen(screen, &target_);
        dirty_ = true;
    }
    bool takeKey(KeyStroke* key) override { return decoder_.take(key); }
    // A terminal bell has no pitch or length, so the frequency is ignored and switching off does
    // nothing.
    void tone(unsigned, bool on) override {
        if (on) write("\a");
    }
    // The picture passed in is not drawn; leaving the alternate screen brings back what the
    // terminal showed before.
    void shutdown(const ScreenImage&) override { restore(); }
    void addPollFds(std::vector<pollfd>& fds) override { fds.push_back(pollfd{0, POLLIN, 0}); }
    void service(int64_t nowMicros) override;
    int64_t nextDeadline() override {
        return decoder_.escapePending() ? escapeSince_ + ESCAPE_WAIT_MICROS : INT64_MAX;
    }

private:
    void draw();
    void write(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t put = ::write(1, text.data() + done, text.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return;
            done += static_cast<size_t>(put);
        }
    }
    // Runs at most once, so a shutdown() followed by the destructor does not touch the terminal
    // twice. TCSAFLUSH also discards typed input not yet read.
    void restore() {
        if (restored_) return;
        restored_ = true;
        write("\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l");
        tcsetattr(0, TCSAFLUSH, &saved_);
    }

    termios saved_;
    bool restored_ = false;
    KeyDecoder decoder_;
    // Meaningful only while decoder_.escapePending() holds.
    int64_t escapeSince_ = 0;
    ScreenState target_, drawn_;
    // everDrawn_ forces every cell out the first time, when drawn_ is merely a cleared state and
    // not something sent to the terminal.
    bool dirty_ = false, everDrawn_ = false;
};

// The read returns at once even with nothing typed, because VMIN and VTIME are 0. A waiting Esc is
// given up as a key only when no bytes came in, so a late remainder still completes its sequence.
void TerminalConsole::service(int64_t now) {
    char bytes[256];
    ssize_t got = read(0, bytes, sizeof bytes);
    if (got > 0) {
        decoder_.feed(std::string(bytes, static_cast<size_t>(got)));
        if (decoder_.escapePending()) escapeSince_ = now;
    } else if (decoder_.escapePending() && now >= escapeSince_ + ESCAPE_WAIT_MICROS) {
        decoder_.flushPendingEscape();
    }
    if (dirty_) draw();
}

// Rewrites the cells that changed since the last drawing, then places the cursor.
void TerminalConsole::draw() {
    std::string out = "\x1b[?25l";
    // No attribute or position equals -1, so the first cell written always sets its colours and
    // moves the cursor.
    int pen = -1, nextRow = -1, nextColumn = -1;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        for (int column = 0; column < SCREEN_COLUMNS; column++) {
            size_t at = (row * SCREEN_COLUMNS + column) * 2;
            bool same = memcmp(target_.cells + at, drawn_.cells + at, 2) == 0;
            if (same && everDrawn_) continue;
            // Neighbouring changed cells follow each other without a move. After the last column
            // nextColumn is 80, which matches no cell, so the next row gets its own move.
            if (row != nextRow || column != nextColumn) {
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
            }
            if (target_.cells[at + 1] != pen) {
                pen = target_.cells[at + 1];
                out += sgrForAttribute(static_cast<uint8_t>(pen));
            }
            appendUtf8(out, cp437ToUnicode(target_.cells[at]));
            nextRow = row;
            nextColumn = column + 1;
        }
    }
    // Terminal positions count from 1, the screen state's from 0.
    out += "\x1b[" + std::to_string(target_.cursorRow + 1) + ";" +
           std::to_string(target_.cursorColumn + 1) + "H";
    if (target_.cursorVisible) out += "\x1b[?25h";
    write(out);
    drawn_ = target_;
    dirty_ = false;
    everDrawn_ = true;
}

}  // namespace

std::unique_ptr<ConsoleBackend> openTerminalConsole(std::string* error) {
    termios saved;
    if (!isatty(0) || !isatty(1) || tcgetattr(0, &saved) != 0) {
        *error = "standard input and output must be a terminal";
        return nullptr;
    }
    termios raw = saved;
    cfmakeraw(&raw);
    // Makes read() return immediately with whatever is there, which service() depends on to go on
    // to drawing.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(0, TCSAFLUSH, &raw) != 0) {
        *error = std::string("cannot set the terminal up: ") + strerror(errno);
        return nullptr;
    }
    // From here the console object owns the restoring of the terminal, so it must be shut down or
    // destroyed before the program leaves.
    return std::unique_ptr<ConsoleBackend>(new TerminalConsole(saved));
}
