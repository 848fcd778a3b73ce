// Opening each kind of caller's line. On failure each returns null and says why in *error.
#ifndef TOLVEK_HOST_LINE_BACKENDS_H
#define TOLVEK_HOST_LINE_BACKENDS_H

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/host/line/line_backend.h"

// The caller on standard input and output, as a BBS runs a stdio door.
std::unique_ptr<LineBackend> openStdioLine(std::string* error);
// An inherited, connected socket or terminal descriptor (not closed by us).
std::unique_ptr<LineBackend> openInheritedLine(int fd, std::string* error);
// Connects out to a waiting BBS.
std::unique_ptr<LineBackend> openTcpConnectLine(const std::string& host, uint16_t port,
                                                std::string* error);
// Listens and waits for one caller, as a modem answers before the BBS runs the door.
// bindListener and acceptOneCaller are the two halves (port 0 picks a free port).
std::unique_ptr<LineBackend> openListenLine(const std::string& host, uint16_t port,
                                            std::string* error);
int bindListener(const std::string& host, uint16_t port, std::string* error);
uint16_t listenerPort(int listener);
std::unique_ptr<LineBackend> acceptOneCaller(int listener, std::string* error);
// A real serial port; clocal holds DCD on for a line without carrier.
std::unique_ptr<LineBackend> openTtyLine(const std::string& device, bool clocal,
                                         std::string* error);
// A new pseudo-terminal; *slaveName is where the caller attaches.
std::unique_ptr<LineBackend> openPtyLine(std::string* slaveName, std::string* error);

#endif
