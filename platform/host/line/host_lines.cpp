#include "platform/host/line/host_lines.h"

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/line/line_backends.h"

namespace {

// The caller attaches at the name printed.
std::unique_ptr<LineBackend> openAnnouncedPty(int comNumber, std::string* error) {
    std::string slave;
    std::unique_ptr<LineBackend> backend = openPtyLine(&slave, error);
    if (backend) fprintf(stderr, "COM%d: %s\n", comNumber, slave.c_str());
    return backend;
}

void addIdentity(const struct stat& st, HostFiles* files) {
    files->push_back({uint64_t(st.st_dev), uint64_t(st.st_ino)});
}

}  // namespace

std::unique_ptr<LineBackend> openHostLine(int comNumber, const ComSetting& s, std::string* error) {
    switch (s.wiring) {
    case ComWiring::None: return nullptr;
    case ComWiring::Stdio: return openStdioLine(error);
    case ComWiring::Fd: return openInheritedLine(s.fd, error);
    case ComWiring::TcpConnect: return openTcpConnectLine(s.host, s.port, error);
    case ComWiring::Listen: return openListenLine(s.host, s.port, error);
    case ComWiring::Tty: return openTtyLine(s.device, s.clocal, error);
    case ComWiring::Pty: return openAnnouncedPty(comNumber, error);
    }
    return nullptr;
}

HostFiles callerFiles(const ComSetting& s) {
    HostFiles files;
    struct stat st;
    if (s.wiring == ComWiring::Stdio) {
        if (fstat(STDIN_FILENO, &st) == 0) addIdentity(st, &files);
        if (fstat(STDOUT_FILENO, &st) == 0) addIdentity(st, &files);
    } else if (s.wiring == ComWiring::Fd) {
        if (fstat(s.fd, &st) == 0) addIdentity(st, &files);
    } else if (s.wiring == ComWiring::Tty) {
        if (stat(s.device.c_str(), &st) == 0) addIdentity(st, &files);
    }
    return files;
}

bool descriptorIsAmong(int fd, const HostFiles& files) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    for (const HostFileIdentity& f : files)
        if (f.device == uint64_t(st.st_dev) && f.file == uint64_t(st.st_ino)) return true;
    return false;
}
