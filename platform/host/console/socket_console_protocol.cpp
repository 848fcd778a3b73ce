#include "platform/host/console/socket_console_protocol.h"

#include <string.h>

namespace consolewire {

namespace {

const size_t ROW_BYTES = SCREEN_COLUMNS * 2;
const uint8_t BLANK_ATTRIBUTE = 0x07;  // light grey on black, as the BIOS clears

void appendCursor(std::vector<uint8_t>& out, const ScreenState& screen) {
    out.push_back(screen.cursorRow);
    out.push_back(screen.cursorColumn);
    out.push_back(screen.cursorVisible ? 1 : 0);
}

bool cursorInRange(const uint8_t* cursor) {
    return cursor[0] < SCREEN_ROWS && cursor[1] < SCREEN_COLUMNS && cursor[2] <= 1;
}

void takeCursor(const uint8_t* cursor, ScreenState* screen) {
    screen->cursorRow = cursor[0];
    screen->cursorColumn = cursor[1];
    screen->cursorVisible = cursor[2] != 0;
}

// The runs of one row where `now` differs from `sent`, each as row, column, count, cells.
void appendRowRuns(std::vector<uint8_t>& out, int row, const uint8_t* sent, const uint8_t* now) {
    // Both bytes of a cell are compared, so a change of colour alone is sent too. If columns 3, 4
    // and 7 differ, the row yields two runs: column 3 count 2 (3 + 4 bytes) and column 7 count 1
    // (3 + 2 bytes).
    int column = 0;
    while (column < SCREEN_COLUMNS) {
        if (memcmp(sent + column * 2, now + column * 2, 2) == 0) {
            column++;
            continue;
        }
        int end = column + 1;
        while (end < SCREEN_COLUMNS && memcmp(sent + end * 2, now + end * 2, 2) != 0) end++;
        out.push_back(static_cast<uint8_t>(row));
        out.push_back(static_cast<uint8_t>(column));
        out.push_back(static_cast<uint8_t>(end - column));
        out.insert(out.end(), now + column * 2, now + end * 2);
        column = end;
    }
}

// Only the exact size passes, 3 + 4000 = 4003 bytes. The length is tested first, so the cursor
// bytes are not read from a payload too short to hold them.
bool applySnapshot(const Frame& frame, ScreenState* screen) {
    if (frame.length != CURSOR_BYTES + SCREEN_CELL_BYTES || !cursorInRange(frame.payload)) {
        return false;
    }
    takeCursor(frame.payload, screen);
    memcpy(screen->cells, frame.payload + CURSOR_BYTES, SCREEN_CELL_BYTES);
    return true;
}

// Checks every run before touching the screen, so a bad diff changes nothing.
bool diffWellFormed(const Frame& frame) {
    // A diff of just the cursor bytes is valid: the cursor moved and no cell changed.
    if (frame.length < CURSOR_BYTES || !cursorInRange(frame.payload)) return false;
    size_t at = CURSOR_BYTES;
    while (at < frame.length) {
        if (frame.length - at < RUN_HEADER_BYTES) return false;
        unsigned row = frame.payload[at], column = frame.payload[at + 1];
        unsigned count = frame.payload[at + 2];
        // The sum is made in unsigned, so it cannot wrap as a byte would: column 79 with count 2
        // gives 81 and is refused. A zero count is refused as well.
        if (row >= SCREEN_ROWS || count == 0 || column + count > SCREEN_COLUMNS) return false;
        at += RUN_HEADER_BYTES;
        // `at` never passes the length, so this subtraction cannot wrap; it proves the run's cells
        // are all present before stepping over them.
        if (frame.length - at < count * 2) return false;
        at += count * 2;
    }
    return true;
}

bool applyDiff(const Frame& frame, ScreenState* screen) {
    if (!diffWellFormed(frame)) return false;
    takeCursor(frame.payload, screen);
    // This second walk has no bounds checks of its own and relies on diffWellFormed() having
    // accepted the same frame.
    size_t at = CURSOR_BYTES;
    while (at < frame.length) {
        unsigned row = frame.payload[at], column = frame.payload[at + 1];
        unsigned count = frame.payload[at + 2];
        at += RUN_HEADER_BYTES;
        memcpy(screen->cells + row * ROW_BYTES + column * 2, frame.payload + at, count * 2);
        at += count * 2;
    }
    return true;
}

}  // namespace

void clearScreenState(ScreenState* state) {
    for (size_t i = 0; i < SCREEN_CELL_BYTES; i += 2) {
        state->cells[i] = ' ';
        state->cells[i + 1] = BLANK_ATTRIBUTE;
    }
    state->cursorRow = 0;
    state->cursorColumn = 0;
    state->cursorVisible = true;
}

void captureScreen(const ScreenImage& image, ScreenState* state) {
    memcpy(state->cells, image.cells, SCREEN_CELL_BYTES);
    // The range is tested before the position is narrowed to a byte. An off-screen cursor becomes
    // a hidden one at 0,0, because the receiver's cursorInRange() would refuse the whole frame for
    // a row such as 25.
    bool inRange = image.cursorRow >= 0 && image.cursorRow < SCREEN_ROWS &&
                   image.cursorColumn >= 0 && image.cursorColumn < SCREEN_COLUMNS;
    // The BIOS lets a program park the cursor off the screen to hide it.
    state->cursorRow = inRange ? static_cast<uint8_t>(image.cursorRow) : 0;
    state->cursorColumn = inRange ? static_cast<uint8_t>(image.cursorColumn) : 0;
    state->cursorVisible = image.cursorVisible && inRange;
}

ScreenImage viewOf(const ScreenState& state) {
    ScreenImage image;
    // The image points at the state's cells and does not copy them, so the state must outlive it.
    image.cells = state.cells;
    image.cursorRow = state.cursorRow;
    image.cursorColumn = state.cursorColumn;
    image.cursorVisible = state.cursorVisible;
    return image;
}

void appendFrame(std::vector<uint8_t>& out, uint8_t type, const uint8_t* payload, size_t length) {
    out.push_back(type);
    // Two bytes carry the length, low byte first; a length above 0xFFFF would not fit.
    out.push_back(static_cast<uint8_t>(length & 0xFF));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.insert(out.end(), payload, payload + length);
}

void appendHello(std::vector<uint8_t>& out) {
    const uint8_t hello[] = {PROTOCOL_VERSION, SCREEN_COLUMNS, SCREEN_ROWS};
    appendFrame(out, FRAME_HELLO, hello, sizeof hello);
}

// Writes its header by hand and the cells straight into `out`, with no temporary payload, so a
// vector with enough reserved space need not allocate. The length 4003 (0x0FA3) goes out as A3,
// 0F.
void appendSnapshot(std::vector<uint8_t>& out, const ScreenState& screen) {
    out.push_back(FRAME_SNAPSHOT);
    out.push_back(static_cast<uint8_t>(MAX_DOWN_PAYLOAD & 0xFF));
    out.push_back(static_cast<uint8_t>(MAX_DOWN_PAYLOAD >> 8));
    appendCursor(out, screen);
    out.insert(out.end(), screen.cells, screen.cells + SCREEN_CELL_BYTES);
}

void appendUpdate(std::vector<uint8_t>& out, const ScreenState& sent, const ScreenState& now) {
    std::vector<uint8_t> diff;
    appendCursor(diff, now);
    for (int row = 0; row < SCREEN_ROWS; row++) {
        appendRowRuns(diff, row, sent.cells + row * ROW_BYTES, now.cells + row * ROW_BYTES);
    }
    bool cursorSame = sent.cursorRow == now.cursorRow && sent.cursorColumn == now.cursorColumn &&
                      sent.cursorVisible == now.cursorVisible;
    // With no runs, the diff holds just the cursor; it is still sent if the cursor moved or
    // changed visibility.
    if (diff.size() == CURSOR_BYTES && cursorSame) return;
    // Run headers can make a diff outgrow a snapshot: a fully changed screen takes 3 + 25 * (3 +
    // 160) = 4078 bytes against 4003. This also keeps diffs under the payload limit.
    if (diff.size() >= MAX_DOWN_PAYLOAD) {
        appendSnapshot(out, now);
        return;
    }
    appendFrame(out, FRAME_DIFF, diff.data(), diff.size());
}

void appendTone(std::vector<uint8_t>& out, unsigned hz, bool on) {
    // Clipped, not truncated: 70000 is sent as 65535, where a plain cast would give 4464.
    uint16_t clipped = hz > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(hz);
    const uint8_t tone[] = {static_cast<uint8_t>(clipped & 0xFF),
                            static_cast<uint8_t>(clipped >> 8), static_cast<uint8_t>(on ? 1 : 0)};
    appendFrame(out, FRAME_TONE, tone, sizeof tone);
}

void appendNotice(std::vector<uint8_t>& out, uint8_t type, const std::string& text) {
    size_t length = text.size() < MAX_NOTICE_BYTES ? text.size() : MAX_NOTICE_BYTES;
    appendFrame(out, type, reinterpret_cast<const uint8_t*>(text.data()), length);
}

void appendKey(std::vector<uint8_t>& out, const KeyStroke& key) {
    const uint8_t stroke[] = {key.scan, key.character,
                              static_cast<uint8_t>(key.ctrlBreak ? KEY_FLAG_CTRL_BREAK : 0)};
    appendFrame(out, FRAME_KEY, stroke, sizeof stroke);
}

bool applyScreenFrame(const Frame& frame, ScreenState* screen) {
    if (frame.type == FRAME_SNAPSHOT) return applySnapshot(frame, screen);
    if (frame.type == FRAME_DIFF) return applyDiff(frame, screen);
    return false;
}

bool decodeKey(const Frame& frame, KeyStroke* key) {
    if (frame.type != FRAME_KEY || frame.length != KEY_PAYLOAD_BYTES) return false;
    // A flag bit other than Ctrl-Break makes the key invalid, so flags of 0x03 are refused, not
    // partly honoured.
    if ((frame.payload[2] & ~KEY_FLAG_CTRL_BREAK) != 0) return false;
    key->scan = frame.payload[0];
    key->character = frame.payload[1];
    key->ctrlBreak = (frame.payload[2] & KEY_FLAG_CTRL_BREAK) != 0;
    return true;
}

bool decodeTone(const Frame& frame, unsigned* hz, bool* on) {
    if (frame.type != FRAME_TONE || frame.length != 3 || frame.payload[2] > 1) return false;
    *hz = frame.payload[0] | (frame.payload[1] << 8);
    *on = frame.payload[2] != 0;
    return true;
}

FrameReader::FrameReader(size_t maxPayload)
    : maxPayload_(maxPayload), buffer_(HEADER_BYTES + maxPayload) {}

// The length bytes mean nothing until the header is in, so the goal is first 3 bytes and then the
// whole frame: a key frame moves it from 3 to 6.
size_t FrameReader::wanted() const {
    if (filled_ < HEADER_BYTES) return HEADER_BYTES;
    return HEADER_BYTES + (buffer_[1] | (buffer_[2] << 8));
}

// Zero once a frame is complete, so feed() takes no more until next() is called.
size_t FrameReader::room() const { return broken_ ? 0 : wanted() - filled_; }

size_t FrameReader::feed(const uint8_t* bytes, size_t length) {
    size_t taken = 0;
    while (taken < length && room() > 0) {
        // room() ends the first copy at the header's last byte at the latest, so the loop comes
        // round again for the payload.
        size_t part = room() < length - taken ? room() : length - taken;
        memcpy(buffer_.data() + filled_, bytes + taken, part);
        filled_ += part;
        taken += part;
        // The announced length is checked as soon as the header is complete, before payload bytes
        // are copied; buffer_ holds no more than maxPayload_ of them.
        if (filled_ == HEADER_BYTES && wanted() - HEADER_BYTES > maxPayload_) broken_ = true;
    }
    return taken;
}

bool FrameReader::frameReady() const {
    return !broken_ && filled_ >= HEADER_BYTES && filled_ == wanted();
}

// Call this only when frameReady() is true: with fewer than 3 bytes held, the length would wrap to
// a huge value. The payload points into buffer_, which later bytes overwrite.
Frame FrameReader::frame() const {
    Frame frame;
    frame.type = buffer_[0];
    frame.payload = buffer_.data() + HEADER_BYTES;
    frame.length = filled_ - HEADER_BYTES;
    return frame;
}

void FrameReader::next() { filled_ = 0; }

void FrameReader::reset() {
    filled_ = 0;
    broken_ = false;
}

}  // namespace consolewire
