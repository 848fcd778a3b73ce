/*
 * Turns a path into a Unix socket address and connects a stream socket to it; the path is checked
 * before a descriptor exists.
 */
#include "platform/host/console/console_socket_address.h"

#include <errno.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

bool consoleSocketAddress(const std::string& path, sockaddr_un* address) {
    memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    // The terminating zero must fit too: a sun_path of 108 bytes takes 107 characters.
    if (path.empty() || path.size() >= sizeof address->sun_path) return false;
    memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connectConsoleSocket(const std::string& path, std::string* error) {
    sockaddr_un address;
    if (!consoleSocketAddress(path, &address)) {
        *error = path + ": not a usable socket path";
        return -1;
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        *error = path + ": " + strerror(errno);
        // The reason is already in *error, since close may change errno.
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}
