/*
 * Resolves the host, tries its addresses in order until one connects, and hands that socket to a
 * DescriptorLine that closes it on destruction.
 */
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"
#include "platform/host/line/socket_address.h"

std::unique_ptr<LineBackend> openTcpConnectLine(const std::string& host, uint16_t port,
                                                std::string* error) {
    addrinfo* list = resolveAddress(host, port, false, error);
    if (!list) return nullptr;
    int fd = -1, lastErrno = 0;
    for (addrinfo* a = list; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        // The socket is blocking here, so each attempt runs until it succeeds or fails.
        if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            // Saved before close(), which may overwrite errno.
            lastErrno = errno;
            close(fd);
            // Back to -1, so the loop moves on to the next address, or the check below sees that
            // none connected.
            fd = -1;
        }
    }
    freeaddrinfo(list);
    if (fd < 0) {
        *error = "cannot connect to " + host + ":" + std::to_string(port) + ": " +
                 strerror(lastErrno);
        return nullptr;
    }
    int one = 1;  // keystroke echoes must not wait for Nagle
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return std::make_unique<DescriptorLine>(fd, fd, true);
}
