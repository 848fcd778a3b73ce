// Resolving HOST:PORT for the socket backends.
#ifndef TOLVEK_HOST_SOCKET_ADDRESS_H
#define TOLVEK_HOST_SOCKET_ADDRESS_H

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif
#include <stdint.h>

#include <string>

// A list from getaddrinfo (freed by the caller with freeaddrinfo), or null with *error set.
addrinfo* resolveAddress(const std::string& host, uint16_t port, bool passive, std::string* error);

#endif
