#include "platform/host/console/socket_console.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host/console/console_socket_address.h"

using namespace consolewire;

const char* const SocketConsole::kBusyNotice =
    "Another console is already attached to this node; detach it first.";
const char* const SocketConsole::kOtherUserNotice = "This node's console belongs to another user.";
const char* const SocketConsole::kEndedNotice = "The session has ended.";

namespace {

const size_t KEY_QUEUE_LIMIT = 64;
// Screen updates go out at most this often, so a burst of output costs one diff.
const int64_t FLUSH_INTERVAL_MICROS = 20000;
// Tones are dropped rather than queued behind a client that does not read.
const size_t OUTPUT_LIMIT = 4 * (HEADER_BYTES + MAX_DOWN_PAYLOAD);
const int ACCEPTS_PER_SERVICE = 8;
const int SHUTDOWN_WAIT_MILLIS = 500;
const int LISTEN_BACKLOG = 4;

// Someone answers on the socket file at `address`: a node that is still running.
bool socketAnswers(const sockaddr_un& address) {
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    bool answers = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return answers;
}

// Clears the way for bind(): nothing there, or a socket file nobody answers on (left by a
// node that crashed), which is removed. Anything else stays where it is.
bool clearStaleSocket(const std::string& path, const sockaddr_un& address, std::string* error) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return true;
    if (!S_ISSOCK(info.st_mode)) {
        *error = path + ": exists and is not a socket; left alone";
        return false;
    }
    if (socketAnswers(address)) {
        *error = path + ": another node's console is listening there";
        return false;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
        *error = path + ": cannot remove the stale socket: " + strerror(errno);
        return false;
    }
    return true;
}

// The socket is created with mode 0600 from the start: the umask is narrowed around bind(),
// so there is no moment at which another user could connect.
int bindListener(const std::string& path, const sockaddr_un& address, std::string* error) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::string("socket: ") + strerror(errno);
        return -1;
    }
    mode_t previous = umask(0177);
    int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int bindErrno = errno;
    umask(previous);
    if (bound != 0 || listen(fd, LISTEN_BACKLOG) != 0) {
        *error = path + ": " + strerror(bound != 0 ? bindErrno : errno);
        close(fd);
        return -1;
    }
    return fd;
}

bool peerIsOurUser(int fd) {
    ucred peer;
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == geteuid();
}

// A notice for a connection about to be closed; best effort, the connection is fresh and
// its buffer empty.
void sendNoticeAndClose(int fd, uint8_t type, const char* text) {
    std::vector<uint8_t> frame;
    appendHello(frame);
    appendNotice(frame, type, text);
    ssize_t ignored = send(fd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)ignored;
    close(fd);
}

}  // namespace

std::unique_ptr<SocketConsole> SocketConsole::open(const std::string& path, std::string* error) {
    sockaddr_un address;
    if (!consoleSocketAddress(path, &address)) {
        *error = path + ": not a usable socket path (empty or too long)";
        return nullptr;
    }
    if (!clearStaleSocket(path, address, error)) return nullptr;
    int fd = bindListener(path, address, error);
    if (fd < 0) return nullptr;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        *error = path + ": " + strerror(errno);
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SocketConsole>(new SocketConsole(path, fd, info.st_dev, info.st_ino));
}

SocketConsole::SocketConsole(const std::string& path, int listenFd, dev_t device, ino_t inode)
    : path_(path), listenFd_(listenFd), device_(device), inode_(inode), in_(MAX_UP_PAYLOAD) {
    clearScreenState(&current_);
    sent_ = current_;
    // Reserved up front so that the final frames at shutdown need no allocation.
    out_.reserve(OUTPUT_LIMIT + 2 * (HEADER_BYTES + MAX_DOWN_PAYLOAD));
    keys_.reserve(KEY_QUEUE_LIMIT);
}

SocketConsole::~SocketConsole() { closeAll(); }

void SocketConsole::present(const ScreenImage& screen) {
    captureScreen(screen, &current_);
    dirty_ = true;
}

bool SocketConsole::takeKey(KeyStroke* key) {
    if (keys_.empty()) return false;
    *key = keys_.front();
    keys_.erase(keys_.begin());
    return true;
}

void SocketConsole::tone(unsigned hz, bool on) {
    if (!attached() || out_.size() > OUTPUT_LIMIT) return;
    appendTone(out_, hz, on);
}

// With no room for keys and nothing to write, the client is not waited on: a client that
// has gone would wake every idle wait at once (a hang-up is reported whatever the events),
// and nothing reads it until a key is taken.
void SocketConsole::addWaits(WaitSet& waits) {
    if (ended_) return;
    waits.addDescriptor(listenFd_, POLLIN);
    if (!attached()) return;
    short events = 0;
    if (keys_.size() < KEY_QUEUE_LIMIT) events |= POLLIN;
    if (outWritten_ < out_.size()) events |= POLLOUT;
    if (events) waits.addDescriptor(clientFd_, events);
}

void SocketConsole::service(int64_t nowMicros) {
    if (ended_) return;
    acceptClients();
    if (attached()) readKeys();
    if (attached()) flush(nowMicros);
}

int64_t SocketConsole::nextDeadline() {
    if (ended_ || !attached() || !dirty_ || outWritten_ < out_.size()) return INT64_MAX;
    return lastFlushMicros_ + FLUSH_INTERVAL_MICROS;
}

// A client that has closed its end but whose hang-up the node has not read yet (it reads
// the socket only while it has room for keys) is gone: one who attaches right after a
// detach, or after tolvek-console --list, is not told that a console is attached.
void SocketConsole::dropClientIfGone() {
    uint8_t byte;
    if (attached() && recv(clientFd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0) dropClient();
}

void SocketConsole::acceptClients() {
    for (int i = 0; i < ACCEPTS_PER_SERVICE; i++) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        dropClientIfGone();
        if (!peerIsOurUser(fd)) {
            sendNoticeAndClose(fd, FRAME_REFUSED, kOtherUserNotice);
        } else if (attached()) {
            sendNoticeAndClose(fd, FRAME_REFUSED, kBusyNotice);
        } else {
            admit(fd);
        }
    }
}

void SocketConsole::admit(int fd) {
    clientFd_ = fd;
    in_.reset();
    out_.clear();
    outWritten_ = 0;
    appendHello(out_);
    appendSnapshot(out_, current_);
    sent_ = current_;
    dirty_ = false;
    writePending();
}

// Takes key frames while the queue has room; a client that sends anything else is dropped.
void SocketConsole::readKeys() {
    while (attached() && keys_.size() < KEY_QUEUE_LIMIT) {
        uint8_t bytes[HEADER_BYTES + MAX_UP_PAYLOAD];
        ssize_t got = recv(clientFd_, bytes, in_.room(), MSG_DONTWAIT);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            dropClient();  // detached
            return;
        }
        if (got < 0) return;
        in_.feed(bytes, static_cast<size_t>(got));
        if (in_.broken()) {
            dropClient();
            return;
        }
        if (!in_.frameReady()) continue;
        KeyStroke key;
        if (!decodeKey(in_.frame(), &key)) {
            dropClient();
            return;
        }
        in_.next();
        keys_.push_back(key);
    }
}

void SocketConsole::flush(int64_t nowMicros) {
    writePending();
    if (!attached() || outWritten_ < out_.size() || !dirty_) return;
    if (nowMicros < lastFlushMicros_ + FLUSH_INTERVAL_MICROS) return;
    out_.clear();
    outWritten_ = 0;
    appendUpdate(out_, sent_, current_);
    sent_ = current_;
    dirty_ = false;
    lastFlushMicros_ = nowMicros;
    writePending();
}

void SocketConsole::writePending() {
    while (attached() && outWritten_ < out_.size()) {
        ssize_t put = send(clientFd_, out_.data() + outWritten_, out_.size() - outWritten_,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            dropClient();
            return;
        }
        outWritten_ += static_cast<size_t>(put);
    }
    if (outWritten_ == out_.size()) {
        out_.clear();
        outWritten_ = 0;
    }
}

void SocketConsole::dropClient() {
    if (clientFd_ >= 0) close(clientFd_);
    clientFd_ = -1;
    out_.clear();
    outWritten_ = 0;
    in_.reset();
    // Keys already taken from the client stay queued: they were typed before it left.
}

void SocketConsole::shutdown(const ScreenImage& finalScreen) {
    if (ended_) return;
    captureScreen(finalScreen, &current_);
    if (attached()) {
        // A client that had not caught up gets the whole final screen.
        out_.erase(out_.begin(), out_.begin() + static_cast<long>(outWritten_));
        outWritten_ = 0;
        appendSnapshot(out_, current_);
        appendNotice(out_, FRAME_ENDED, kEndedNotice);
        for (int waited = 0; attached() && !out_.empty() && waited < SHUTDOWN_WAIT_MILLIS;
             waited += 10) {
            writePending();
            pollfd writable{clientFd_, POLLOUT, 0};
            if (attached() && !out_.empty()) poll(&writable, 1, 10);
        }
    }
    closeAll();
}

void SocketConsole::closeAll() {
    if (ended_) return;
    ended_ = true;
    dropClient();
    close(listenFd_);
    struct stat info;
    if (lstat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_) {
        unlink(path_.c_str());
    }
}
