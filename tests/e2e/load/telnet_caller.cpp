/*
 * Plays the caller's end of a telnet line on one socket. After connectTo(), waitFor() and
 * readToEnd() each fix a deadline and loop over readSome(), which hands every byte it reads to
 * takeByte(); that adds data to seen_ and drops commands. End of file or a read error sets
 * closed_, which stops later reads and writes.
 */
#include "tests/e2e/load/telnet_caller.h"

#include "tests/support/e2e/monotonic_seconds.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

namespace {

// WILL, WONT, DO and DONT are 251 to 254, so one range test finds the commands that carry an
// option byte.
const unsigned char IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254;
enum { DATA, AFTER_IAC, OPTION, SUBNEG, SUBNEG_IAC };

}  // namespace

TelnetCaller::~TelnetCaller() {
    if (fd_ >= 0) close(fd_);
}

bool TelnetCaller::connectTo(int port, double seconds) {
    double deadline = monotonicSeconds() + seconds;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (monotonicSeconds() < deadline) {
        // Each try takes a new socket, since one whose connect failed can't be relied on for
        // another.
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
        close(fd_);
        fd_ = -1;
        usleep(20000);
    }
    return false;
}

void TelnetCaller::type(const std::string& bytes) {
    if (fd_ >= 0 && !closed_) (void)!write(fd_, bytes.data(), bytes.size());
}

// The node's negotiation needs no answer: it sends its data either way.
void TelnetCaller::takeByte(unsigned char b) {
    // The state outlives a read, so a command split between two blocks is still removed: 255, 251,
    // 1, 65 adds only "A".
    switch (state_) {
    case DATA:
        if (b == IAC) state_ = AFTER_IAC;
        else seen_ += static_cast<char>(b);
        break;
    case AFTER_IAC:
        // A doubled 255 stands for one data byte of that value.
        if (b == IAC) { seen_ += static_cast<char>(b); state_ = DATA; }
        else if (b == SB) state_ = SUBNEG;
        else if (b >= WILL && b <= DONT) state_ = OPTION;
        else state_ = DATA;
        break;
    case OPTION: state_ = DATA; break;
    case SUBNEG: if (b == IAC) state_ = SUBNEG_IAC; break;
    default: state_ = b == SE ? DATA : SUBNEG; break;
    }
}

bool TelnetCaller::readSome(double deadline) {
    if (fd_ < 0 || closed_) return false;
    double left = deadline - monotonicSeconds();
    if (left <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on a zero timeout.
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) return false;
    unsigned char buf[4096];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) {
        closed_ = true;
        return false;
    }
    for (ssize_t i = 0; i < n; i++) takeByte(buf[i]);
    return true;
}

bool TelnetCaller::waitFor(const std::string& text, double seconds) {
    double deadline = monotonicSeconds() + seconds;
    // Searches everything received since connecting, so text that came earlier matches at once.
    while (seen_.find(text) == std::string::npos)
        if (!readSome(deadline)) return seen_.find(text) != std::string::npos;
    return true;
}

bool TelnetCaller::readToEnd(double seconds) {
    double deadline = monotonicSeconds() + seconds;
    while (readSome(deadline)) {
    }
    return closed_;
}
