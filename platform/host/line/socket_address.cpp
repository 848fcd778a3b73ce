/*
 * Turns a host and port into a list of stream socket addresses, IPv4 or IPv6, for listening or
 * connecting.
 */
#include "platform/host/line/socket_address.h"

#include <string.h>

addrinfo* resolveAddress(const std::string& host, uint16_t port, bool passive, std::string* error) {
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = passive ? AI_PASSIVE : 0;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    // A null host gives the wildcard address when passive is set, and loopback otherwise.
    int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &list);
    if (rc != 0) {
        *error = "cannot resolve " + host + ": " + gai_strerror(rc);
        return nullptr;
    }
    return list;
}
