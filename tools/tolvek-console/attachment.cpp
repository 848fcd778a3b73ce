#include "tools/tolvek-console/attachment.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "platform/host/console/socket_console_protocol.h"

using namespace consolewire;

namespace {

// The longest the loop sleeps, so that a stop request is seen promptly.
const int LONGEST_WAIT_MILLIS = 200;
// How long a node may take to say whether it takes the client; a node that says nothing
// by then is attached to anyway and its words are read as they come.
const int64_t REFUSAL_WAIT_MICROS = 2000000;
const int POLL_STEP_MILLIS = 20;

int64_t nowMicros() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int waitMillis(int64_t deadline) {
    if (deadline == INT64_MAX) return LONGEST_WAIT_MILLIS;
    int64_t left = (deadline - nowMicros() + 999) / 1000;
    if (left < 0) return 0;
    return left < LONGEST_WAIT_MILLIS ? static_cast<int>(left) : LONGEST_WAIT_MILLIS;
}

class Attachment {
public:
    Attachment(int fd, ConsoleBackend& terminal)
        : fd_(fd), terminal_(terminal), reader_(MAX_DOWN_PAYLOAD) {
        clearScreenState(&mirror_);
    }
    bool run(volatile bool* stop);
    AttachmentResult result;

private:
    bool readFromNode();
    bool handleFrame(const Frame& frame);
    bool sendKeys();
    bool finish(AttachmentEnd end, const std::string& notice) {
        result.end = end;
        result.notice = notice;
        result.screen = mirror_;
        return false;
    }

    int fd_;
    ConsoleBackend& terminal_;
    FrameReader reader_;
    ScreenState mirror_;
    bool greeted_ = false;
    std::vector<uint8_t> unsent_;  // the rest of a key frame the socket had no room for
};

// Returns false once the attachment is over, with `result` filled in.
bool Attachment::run(volatile bool* stop) {
    while (!*stop) {
        WaitSet waits;
        waits.addDescriptor(fd_, short(POLLIN | (unsent_.empty() ? 0 : POLLOUT)));
        terminal_.addWaits(waits);
        if (poll(waits.descriptors(), waits.count(), waitMillis(terminal_.nextDeadline())) < 0 &&
            errno != EINTR) {
            return finish(ATTACHMENT_LOST, strerror(errno));
        }
        pollfd& node = waits.descriptors()[0];
        if ((node.revents & (POLLIN | POLLHUP | POLLERR)) && !readFromNode()) return false;
        terminal_.service(nowMicros());
        if (terminal_.hungUp()) return finish(ATTACHMENT_DETACHED, "");  // as on SIGHUP
        if (!sendKeys()) return false;
    }
    return finish(ATTACHMENT_DETACHED, "");
}

bool Attachment::readFromNode() {
    for (;;) {
        uint8_t bytes[HEADER_BYTES + MAX_DOWN_PAYLOAD];
        ssize_t got = recv(fd_, bytes, reader_.room(), MSG_DONTWAIT);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
        if (got <= 0) return finish(ATTACHMENT_LOST, "the node closed the console");
        reader_.feed(bytes, static_cast<size_t>(got));
        if (reader_.broken()) return finish(ATTACHMENT_LOST, "the node sent an oversized frame");
        if (!reader_.frameReady()) continue;
        bool goOn = handleFrame(reader_.frame());
        reader_.next();
        if (!goOn) return false;
    }
}

bool Attachment::handleFrame(const Frame& frame) {
    if (frame.type == FRAME_HELLO) {
        greeted_ = frame.length == 3 && frame.payload[0] == PROTOCOL_VERSION &&
                   frame.payload[1] == SCREEN_COLUMNS && frame.payload[2] == SCREEN_ROWS;
        return greeted_ || finish(ATTACHMENT_LOST, "the node speaks another console protocol");
    }
    if (!greeted_) return finish(ATTACHMENT_LOST, "the node did not introduce itself");
    switch (frame.type) {
    case FRAME_SNAPSHOT:
    case FRAME_DIFF:
        if (!applyScreenFrame(frame, &mirror_))
            return finish(ATTACHMENT_LOST, "malformed screen update");
        terminal_.present(viewOf(mirror_));
        return true;
    case FRAME_TONE: {
        unsigned hz;
        bool on;
        if (!decodeTone(frame, &hz, &on)) return finish(ATTACHMENT_LOST, "malformed tone");
        terminal_.tone(hz, on);
        return true;
    }
    case FRAME_REFUSED: return finish(ATTACHMENT_REFUSED, printableText(frame));
    case FRAME_ENDED: return finish(ATTACHMENT_ENDED, printableText(frame));
    default: return finish(ATTACHMENT_LOST, "unknown frame from the node");
    }
}

// A node that takes no keys lets the socket fill up. The key frame that finds no room waits
// here and the keys after it in the terminal, so the node's screen goes on being drawn
// meanwhile; a detach key behind them detaches once they have gone up.
bool Attachment::sendKeys() {
    KeyStroke key;
    for (;;) {
        while (!unsent_.empty()) {
            ssize_t put = send(fd_, unsent_.data(), unsent_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return finish(ATTACHMENT_LOST, "the node closed the console");
            unsent_.erase(unsent_.begin(), unsent_.begin() + put);
        }
        if (!terminal_.takeKey(&key)) return true;
        if (key.character == DETACH_CHARACTER) return finish(ATTACHMENT_DETACHED, "");
        appendKey(unsent_, key);
    }
}

}  // namespace

AttachmentResult runAttachment(int socketFd, ConsoleBackend& terminal, volatile bool* stop) {
    Attachment attachment(socketFd, terminal);
    attachment.run(stop);
    return attachment.result;
}

// The node's notice, shown on the operator's terminal: printable characters only.
std::string printableText(const Frame& frame) {
    std::string text;
    for (size_t i = 0; i < frame.length && i < MAX_NOTICE_BYTES; i++) {
        char c = static_cast<char>(frame.payload[i]);
        if (c >= ' ' && c <= '~') text += c;
    }
    return text;
}

bool refusedAtOnce(int socketFd, std::string* notice) {
    const size_t HELLO_BYTES = HEADER_BYTES + 3;
    uint8_t bytes[HELLO_BYTES + HEADER_BYTES + MAX_NOTICE_BYTES];
    int64_t giveUp = nowMicros() + REFUSAL_WAIT_MICROS;
    for (;;) {
        ssize_t got = recv(socketFd, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
        size_t have = got > 0 ? static_cast<size_t>(got) : 0;
        if (have >= HELLO_BYTES + HEADER_BYTES) {
            const uint8_t* header = bytes + HELLO_BYTES;
            if (bytes[0] != FRAME_HELLO || header[0] != FRAME_REFUSED) return false;
            size_t length = header[1] | (header[2] << 8);
            if (length > MAX_NOTICE_BYTES) return false;
            if (have >= HELLO_BYTES + HEADER_BYTES + length) {
                *notice = printableText(Frame{FRAME_REFUSED, header + HEADER_BYTES, length});
                return true;
            }
        }
        bool failed = got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
        if (got == 0 || failed || nowMicros() > giveUp) return false;  // the attachment tells
        // Peeked bytes stay readable, so once some are in the wait is a plain pause.
        pollfd readable{socketFd, POLLIN, 0};
        poll(have ? nullptr : &readable, have ? 0 : 1, POLL_STEP_MILLIS);
    }
}
