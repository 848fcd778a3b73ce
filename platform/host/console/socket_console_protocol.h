// The wire between a headless node's socket console and `tolvek-console`.
//
// Every message is a frame: one type byte, a 16-bit little-endian payload length, the
// payload. The node sends the screen down (a full snapshot on attach, then diffs of the
// cells that changed, each with the cursor) and the client sends BIOS keystrokes up. Both
// ends bound every frame before reading it; the node takes nothing from a client but
// well-formed key frames and drops the client on anything else.
#ifndef TOLVEK_HOST_SOCKET_CONSOLE_PROTOCOL_H
#define TOLVEK_HOST_SOCKET_CONSOLE_PROTOCOL_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "platform/host/console/console_backend.h"

namespace consolewire {

enum : uint8_t { PROTOCOL_VERSION = 1 };

enum FrameType : uint8_t {
    // down, node to client
    FRAME_HELLO = 'H',     // version, columns, rows
    FRAME_SNAPSHOT = 'S',  // cursor (row, column, visible), then every cell
    FRAME_DIFF = 'D',      // cursor, then runs: row, column, count, count cells
    FRAME_TONE = 'T',      // hz (16 bits), on
    FRAME_REFUSED = 'R',   // a notice for the person attaching; the node closes next
    FRAME_ENDED = 'E',     // the program has ended; the node closes next
    // up, client to node
    FRAME_KEY = 'K',  // scan, character, flags
};

enum : uint8_t { KEY_FLAG_CTRL_BREAK = 0x01 };

enum : size_t {
    HEADER_BYTES = 3,
    SCREEN_CELL_BYTES = SCREEN_ROWS * SCREEN_COLUMNS * 2,
    CURSOR_BYTES = 3,
    RUN_HEADER_BYTES = 3,
    KEY_PAYLOAD_BYTES = 3,
    MAX_NOTICE_BYTES = 200,
    // The largest frame a node ever sends: a snapshot. A diff larger than that is sent as
    // a snapshot instead.
    MAX_DOWN_PAYLOAD = CURSOR_BYTES + SCREEN_CELL_BYTES,
    MAX_UP_PAYLOAD = KEY_PAYLOAD_BYTES,
};

// What one end knows of the screen: cells and cursor.
struct ScreenState {
    uint8_t cells[SCREEN_CELL_BYTES];
    uint8_t cursorRow, cursorColumn;
    bool cursorVisible;
};

void clearScreenState(ScreenState* state);
void captureScreen(const ScreenImage& image, ScreenState* state);
ScreenImage viewOf(const ScreenState& state);

struct Frame {
    uint8_t type;
    const uint8_t* payload;
    size_t length;
};

// Appends one whole frame. The payload must not exceed MAX_DOWN_PAYLOAD.
void appendFrame(std::vector<uint8_t>& out, uint8_t type, const uint8_t* payload, size_t length);
void appendHello(std::vector<uint8_t>& out);
void appendSnapshot(std::vector<uint8_t>& out, const ScreenState& screen);
// The frame that brings a client holding `sent` to `now`: a diff, or a snapshot when that
// is smaller. Appends nothing when the two are equal.
void appendUpdate(std::vector<uint8_t>& out, const ScreenState& sent, const ScreenState& now);
void appendTone(std::vector<uint8_t>& out, unsigned hz, bool on);
void appendNotice(std::vector<uint8_t>& out, uint8_t type, const std::string& text);
void appendKey(std::vector<uint8_t>& out, const KeyStroke& key);

// Applies a snapshot or diff to `screen`. Returns false, leaving `screen` unchanged, when the
// frame is malformed (a run off the screen, a cursor out of range, a length that does not add
// up).
bool applyScreenFrame(const Frame& frame, ScreenState* screen);
bool decodeKey(const Frame& frame, KeyStroke* key);
bool decodeTone(const Frame& frame, unsigned* hz, bool* on);

// Cuts a byte stream into frames, holding at most one frame's bytes at a time.
class FrameReader {
public:
    explicit FrameReader(size_t maxPayload);
    // Room left for incoming bytes before the current frame is complete.
    size_t room() const;
    // Takes up to `length` bytes; returns how many it took (it stops at the end of a frame).
    size_t feed(const uint8_t* bytes, size_t length);
    // A complete frame, valid until the next feed().
    bool frameReady() const;
    Frame frame() const;
    void next();  // done with the ready frame
    // A new stream (the next client): nothing held, and what the last one broke is forgotten.
    void reset();
    // The stream announced a frame longer than the bound: the peer is not to be trusted.
    bool broken() const { return broken_; }

private:
    size_t maxPayload_;
    std::vector<uint8_t> buffer_;
    size_t filled_ = 0;
    bool broken_ = false;
    size_t wanted() const;
};

}  // namespace consolewire

#endif
