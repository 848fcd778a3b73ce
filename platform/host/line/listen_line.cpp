#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"
#include "platform/host/line/socket_address.h"
#include "platform/host/machine/exit_signals.h"

int bindListener(const std::string& host, uint16_t port, std::string* error) {
    addrinfo* list = resolveAddress(host, port, true, error);
    if (!list) return -1;
    int fd = -1, lastErrno = 0;
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 1) != 0) {
            lastErrno = errno;
            close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(list);
    if (fd < 0)
        *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " +
                 strerror(lastErrno);
    return fd;
}

uint16_t listenerPort(int listener) {
    sockaddr_storage addr;
    socklen_t len = sizeof addr;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    if (addr.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

namespace {

// Sleeps until a caller knocks (true) or a stop signal has come (false). The check of the
// signal's flag and the sleep are one step: the signals are held back from the check until
// ppoll() lets them in, so one that comes just before the sleep still ends it.
bool waitForKnock(int listener) {
    sigset_t before;
    blockExitSignals(&before);
    bool knocked = false;
    while (!knocked && !exitSignalPending()) {
        pollfd ready{listener, POLLIN, 0};
        int n = ppoll(&ready, 1, nullptr, &before);
        knocked = n > 0 || (n < 0 && errno != EINTR);  // an error: accept() reports it
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    return knocked;
}

bool callerWentAgain(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED || error == EINTR;
}

}  // namespace

// Takes the first caller and closes the listener: one port, one call. A stop signal ends
// the wait (the node is being shut down before anyone called), also one that came before
// the wait began. The listener does not block, so a knock with no caller left to take (accept()
// finds none) sends the wait back to sleep.
std::unique_ptr<LineBackend> acceptOneCaller(int listener, std::string* error) {
    fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
    int fd = -1, acceptErrno = 0;
    while (fd < 0 && waitForKnock(listener)) {
        fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        acceptErrno = errno;
        if (fd < 0 && !callerWentAgain(acceptErrno)) break;
    }
    close(listener);
    if (fd < 0 && exitSignalPending()) {
        *error = "stopped by signal " + std::to_string(exitSignalNumber()) +
                 " while waiting for a caller";
        return nullptr;
    }
    if (fd < 0) {
        *error = std::string("cannot accept a caller: ") + strerror(acceptErrno);
        return nullptr;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return std::make_unique<DescriptorLine>(fd, fd, true);
}

std::unique_ptr<LineBackend> openListenLine(const std::string& host, uint16_t port,
                                            std::string* error) {
    int listener = bindListener(host, port, error);
    if (listener < 0) return nullptr;
    return acceptOneCaller(listener, error);
}
