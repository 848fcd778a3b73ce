// A node's console socket by its path: the address for binding it, and a connection to it.
// A path that does not fit in a Unix socket address is refused, never cut.
#ifndef TOLVEK_HOST_CONSOLE_SOCKET_ADDRESS_H
#define TOLVEK_HOST_CONSOLE_SOCKET_ADDRESS_H

#include <sys/un.h>

#include <string>

bool consoleSocketAddress(const std::string& path, sockaddr_un* address);
// A connected descriptor, or -1 with the reason ("PATH: ...") in *error.
int connectConsoleSocket(const std::string& path, std::string* error);

#endif
