// The host's side of a COM port's wiring, one implementation per host: opening the line a
// setting names, and telling which host files it puts the caller on. The telnet and UTF-8
// layers, the UART and the port's slot are the same on every host (com_ports.cpp).
#ifndef TOLVEK_HOST_LINES_H
#define TOLVEK_HOST_LINES_H

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/line/com_setting.h"
#include "platform/host/line/line_backend.h"

// The backend a COM setting wires (before the telnet and UTF-8 layers), or null with
// *error set; null without an error for a port wired to nothing. A `pty` port prints its
// name on standard error ("COM1: /dev/pts/3").
std::unique_ptr<LineBackend> openHostLine(int comNumber, const ComSetting& setting,
                                          std::string* error);

// A host file as the host tells files apart (on POSIX its device and inode).
struct HostFileIdentity {
    uint64_t device;
    uint64_t file;
};
using HostFiles = std::vector<HostFileIdentity>;

// The host files a setting puts the caller on (standard input and output, an inherited
// descriptor, a serial device), known from the setting alone, before any line is opened.
// A host whose console can never share a file with a caller gives none.
HostFiles callerFiles(const ComSetting& setting);
// Whether a host descriptor is one of those files (the console must refuse a terminal that
// a caller is on).
bool descriptorIsAmong(int fd, const HostFiles& files);

#endif
