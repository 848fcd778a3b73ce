/*
 * Plays the remote caller over a descriptor: connects to a local port, types, collects what
 * arrives and ends the line in several ways. The waiting methods all go through readSome, which
 * passes each chunk to takeData; that strips telnet commands when telnet_ is set and appends the
 * rest to received_, the text the waits search. Sending goes either through type and typeRaw,
 * which block, or through sendWhile, which checks a condition between short polls.
 */
#include "tests/support/e2e/line_caller.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/e2e/monotonic_seconds.h"

namespace {

enum : uint8_t { IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254 };
enum { DATA, COMMAND, OPTION, SUBNEG, SUBNEG_IAC };

}  // namespace

Caller::~Caller() { hangUp(); }

// Retries every 20 ms, so the program may start listening after the caller begins; each try takes
// a fresh socket.
bool Caller::connectTo(uint16_t port, double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    while (monotonicSeconds() < until) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fd_ = fd;
            return true;
        }
        close(fd);
        usleep(20000);
    }
    return false;
}

void Caller::type(const std::string& bytes) {
    std::string wire;
    for (char c : bytes) {
        wire += c;
        // In telnet a data byte 255 is sent twice, or the receiver would take it for the start of
        // a command: 41 FF becomes 41 FF FF.
        if (telnet_ && (uint8_t)c == IAC) wire += c;
    }
    typeRaw(wire);
}

void Caller::typeRaw(const std::string& wire) {
    size_t sent = 0;
    while (sent < wire.size()) {
        ssize_t n = ::send(fd_, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
        // send works on sockets only; on another kind of descriptor, such as a terminal, it fails
        // with ENOTSOCK and write takes over.
        if (n < 0 && errno == ENOTSOCK) n = write(fd_, wire.data() + sent, wire.size() - sent);
        if (n <= 0) return;
        sent += (size_t)n;
    }
}

// Negotiations are not answered: the program must get by with a caller that ignores them.
void Caller::takeData(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; i++) {
        uint8_t b = bytes[i];
        if (!telnet_) {
            received_ += (char)b;
            continue;
        }
        // The state lives in the object, so a command split between two reads carries on in the
        // next. The bytes 255 251 1 65 pass through COMMAND and OPTION back to DATA, and only 65
        // is kept.
        switch (telnetState_) {
        case DATA:
            if (b == IAC) telnetState_ = COMMAND;
            else received_ += (char)b;
            break;
        case COMMAND:
            // A doubled 255 stands for one data byte of 255.
            if (b == IAC) {
                received_ += (char)b;
                telnetState_ = DATA;
            } else if (b == SB) telnetState_ = SUBNEG;
            else if (b >= WILL && b <= DONT) telnetState_ = OPTION;
            else telnetState_ = DATA;
            break;
        case OPTION: telnetState_ = DATA; break;
        case SUBNEG:
            if (b == IAC) telnetState_ = SUBNEG_IAC;
            break;
        // Only 255 240 ends a subnegotiation; after 255 and another byte the skipping goes on.
        case SUBNEG_IAC: telnetState_ = b == SE ? DATA : SUBNEG; break;
        }
    }
}

bool Caller::readSome(int timeoutMillis) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // A timeout is not an end: true means the waiting loops may try again, false that the line is
    // closed or broken.
    if (poll(&p, 1, timeoutMillis) <= 0) return true;
    uint8_t buffer[65536];
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == ENOTSOCK) n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    takeData(buffer, (size_t)n);
    return true;
}

// Text that has already arrived from offset `from` on counts, so the same words can match an
// earlier screen unless the offset is moved past it.
bool Caller::waitFor(const std::string& text, double boundSeconds, size_t from) {
    double until = monotonicSeconds() + boundSeconds;
    while (received_.find(text, from) == std::string::npos) {
        if (monotonicSeconds() > until) return false;
        if (!readSome(50)) return received_.find(text, from) != std::string::npos;
    }
    return true;
}

bool Caller::waitUntil(const std::function<bool(const std::string&)>& seen, double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    while (!seen(received_)) {
        if (monotonicSeconds() > until) return false;
        if (!readSome(50)) return seen(received_);
    }
    return true;
}

void Caller::readToEnd(double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    while (monotonicSeconds() < until && readSome(50)) {
    }
}

void Caller::hangUp() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void Caller::closeSending() {
    // Shuts the sending half alone, so what the program still sends can be read.
    if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

void Caller::dropLine() {
    if (fd_ < 0) return;
    // Lingering for zero seconds makes close reset a TCP connection and discard unsent data
    // instead of ending it in order; it must be set before hangUp closes the descriptor.
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    hangUp();
}

size_t Caller::flood(const std::string& bytes, const bool* stop) {
    // The flag is loaded atomically, so another thread can set it to end the flood.
    return sendWhile(bytes, [stop] { return !__atomic_load_n(stop, __ATOMIC_ACQUIRE); });
}

size_t Caller::sendFor(const std::string& bytes, double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    return sendWhile(bytes, [until] { return monotonicSeconds() < until; });
}

// Sends the bytes as they are, without doubling 255, and returns how many the system accepted,
// which may be fewer than given.
size_t Caller::sendWhile(const std::string& bytes, const std::function<bool()>& go) {
    size_t sent = 0;
    while (sent < bytes.size() && go()) {
        pollfd p{fd_, POLLOUT, 0};
        // Waits at most 50 ms for room, so go() is asked again even while the other end reads
        // nothing.
        if (poll(&p, 1, 50) <= 0) continue;
        // Room for some bytes is not room for all the rest, so a blocking send could hang here
        // past the condition.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) break;
        if (n > 0) sent += (size_t)n;
    }
    return sent;
}
