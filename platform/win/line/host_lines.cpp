// The Windows side of a COM port's wiring. The console window is never a caller's file: a
// caller on standard input and output is told apart by the start-up itself, so no setting
// names host files here.
#include "platform/host/line/host_lines.h"

#include "platform/win/line/win_lines.h"

std::unique_ptr<LineBackend> openHostLine(int comNumber, const ComSetting& s, std::string* error) {
    (void)comNumber;
    switch (s.wiring) {
    case ComWiring::None: return nullptr;
    case ComWiring::Stdio: return openWinStdioLine(error);
    case ComWiring::Fd: return openInheritedSocketLine(uintptr_t(unsigned(s.fd)), error);
    case ComWiring::TcpConnect: return openWinTcpConnectLine(s.host, s.port, error);
    case ComWiring::Listen: return openWinListenLine(s.host, s.port, error);
    case ComWiring::Tty: return openWinComLine(s.device, s.clocal, error);
    case ComWiring::Pty: *error = "the Windows build has no pseudo-terminals"; return nullptr;
    }
    return nullptr;
}

HostFiles callerFiles(const ComSetting&) { return HostFiles(); }

bool descriptorIsAmong(int, const HostFiles&) { return false; }
