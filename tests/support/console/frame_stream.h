// The client's end of a socket console, for tests: connects, cuts what the node sends into
// frames, keeps a mirror of the node's screen from its snapshots and diffs, and sends bytes
// up. How long a read may wait, and what happens between its polls, is the caller's.
#ifndef TOLVEK_TESTS_SUPPORT_CONSOLE_FRAME_STREAM_H
#define TOLVEK_TESTS_SUPPORT_CONSOLE_FRAME_STREAM_H

#include <stdint.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/console/socket_console_protocol.h"

class FrameStream {
public:
    // Connects to the socket at `path`; connected() tells whether that worked.
    explicit FrameStream(const std::string& path);
    ~FrameStream();
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;
    bool connected() const { return fd_ >= 0; }

    // Reads until a whole frame is in (true), or the node closes, the stream breaks or
    // `anotherPoll` says to give up (false). `anotherPoll` is asked before each poll of
    // `pollMilliseconds`: it holds the caller's bound, and may serve the node first when
    // the node runs in the caller's own thread. A snapshot or diff is applied to screen().
    bool readFrame(int pollMilliseconds, const std::function<bool()>& anotherPoll);
    // The last whole frame read; its payload stays valid until the next one.
    consolewire::Frame frame() const;
    std::string payloadText() const;  // that frame's payload, as text

    void send(const std::vector<uint8_t>& bytes);
    void close();

    const consolewire::ScreenState& screen() const { return screen_; }
    std::string rowText(int row) const;  // the characters of one row of the mirror
    // A snapshot or diff came that made no sense; the mirror kept what it had.
    bool sawMalformed() const { return malformed_; }

private:
    bool takeBytes();  // false when the node closed or the stream broke
    int fd_ = -1;
    consolewire::FrameReader reader_;
    consolewire::ScreenState screen_;
    uint8_t lastType_ = 0;
    std::vector<uint8_t> lastPayload_;
    bool malformed_ = false;
};

#endif
