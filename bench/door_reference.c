/* The yardstick of the door benchmark: a door written straight for Linux. It takes one
 * caller on a loopback port, sends a file, then echoes every key until the caller hangs up.
 *   door_reference PORT FILE */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

static int sendAll(int fd, const char* bytes, ssize_t n) {
    while (n > 0) {
        ssize_t sent = write(fd, bytes, (size_t)n);
        if (sent <= 0) return -1;
        bytes += sent;
        n -= sent;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    int listener = socket(AF_INET, SOCK_STREAM, 0), one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)atoi(argv[1]));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 1) != 0)
        return 1;
    int caller = accept(listener, NULL, NULL);
    close(listener);
    if (caller < 0) return 1;
    setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int file = open(argv[2], O_RDONLY);
    static char buffer[65536];
    ssize_t n;
    while (file >= 0 && (n = read(file, buffer, sizeof buffer)) > 0)
        if (sendAll(caller, buffer, n) != 0) return 1;
    char key;
    while (read(caller, &key, 1) == 1)
        if (sendAll(caller, &key, 1) != 0) break;
    return 0;
}
