// fd:N on Windows: N is a SOCKET handle the BBS let the door inherit. It is used as it is.
// A Winsock that knows only the sockets made in its own process (wine's) refuses it with
// WSAENOTSOCK: the handle is then adopted, duplicated into a socket of this process by
// its protocol information, and the inherited handle closed. The adopted socket is ours
// and closed at the end; the BBS keeps its own handle to the connection.
#include <winsock2.h>
#include <windows.h>

#include "platform/win/line/win_error_text.h"
#include "platform/win/line/win_lines.h"
#include "platform/win/line/winsock_line.h"

namespace {

SOCKET adoptSocket(SOCKET inherited, std::string* error) {
    WSAPROTOCOL_INFOW info;
    if (WSADuplicateSocketW(inherited, GetCurrentProcessId(), &info) != 0) {
        *error = "cannot adopt it: " + windowsErrorText(WSAGetLastError());
        return INVALID_SOCKET;
    }
    SOCKET own = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0,
                            WSA_FLAG_OVERLAPPED);
    if (own == INVALID_SOCKET) {
        *error = "cannot adopt it: " + windowsErrorText(WSAGetLastError());
        return INVALID_SOCKET;
    }
    CloseHandle(reinterpret_cast<HANDLE>(inherited));
    return own;
}

}  // namespace

// The first call asks the socket's type. Wine answers it (as it does send and getpeername)
// with WSAENOTSOCK for a socket of another process, though some calls (recv, ioctlsocket)
// would work on it: so it is asked before the socket is used at all.
std::unique_ptr<LineBackend> openInheritedSocketLine(uintptr_t handle, std::string* error) {
    if (!startWinsock(error)) return nullptr;
    std::string prefix = "socket handle " + std::to_string(handle) + ": ", why;
    SOCKET socket = SOCKET(handle);
    int type = 0, size = sizeof type;
    bool own = false;
    if (getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size) != 0) {
        int code = WSAGetLastError();
        if (code != WSAENOTSOCK) {
            *error = prefix + windowsErrorText(code);
            return nullptr;
        }
        socket = adoptSocket(socket, &why);
        if (socket == INVALID_SOCKET) {
            *error = prefix + "not a socket of this process, and " + why;
            return nullptr;
        }
        own = true;
        size = sizeof type;
        getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &size);
    }
    std::unique_ptr<WinsockLine> line;
    if (type != SOCK_STREAM) why = "not a connected stream (TCP) socket";
    else line = WinsockLine::open(socket, own, &why);
    if (!line && own) closesocket(socket);
    if (!line) *error = prefix + why;
    return line;
}
