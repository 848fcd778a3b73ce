// tcp:HOST:PORT and listen:HOST:PORT on Winsock, as on a POSIX host: a connection made out,
// or the first caller taken, after which the listener is closed (one port, one call).
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/host/line/socket_address.h"
#include "platform/host/machine/exit_signals.h"
#include "platform/win/line/win_error_text.h"
#include "platform/win/line/win_lines.h"
#include "platform/win/line/winsock_line.h"

namespace {

// How often a wait for a caller looks for a stop signal.
const DWORD kStopCheckMillis = 100;

SOCKET socketFor(const addrinfo* a) {
    // Not inherited by the operator's shell (F5) or anything else the node starts.
    return WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0,
                      WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
}

std::unique_ptr<LineBackend> lineOn(SOCKET s, std::string* error) {
    std::unique_ptr<WinsockLine> line = WinsockLine::open(s, true, error);
    if (!line) closesocket(s);
    return line;
}

SOCKET bindWinListener(const std::string& host, uint16_t port, std::string* error) {
    addrinfo* list = resolveAddress(host, port, true, error);
    if (!list) return INVALID_SOCKET;
    SOCKET s = INVALID_SOCKET;
    int lastError = 0;
    for (addrinfo* a = list; a && s == INVALID_SOCKET; a = a->ai_next) {
        s = socketFor(a);
        if (s == INVALID_SOCKET) continue;
        // Without SO_EXCLUSIVEADDRUSE another program could take the same port over.
        BOOL one = TRUE;
        setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one),
                   sizeof one);
        if (bind(s, a->ai_addr, int(a->ai_addrlen)) != 0 || listen(s, 1) != 0) {
            lastError = WSAGetLastError();
            closesocket(s);
            s = INVALID_SOCKET;
        }
    }
    freeaddrinfo(list);
    if (s == INVALID_SOCKET)
        *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " +
                 windowsErrorText(lastError);
    return s;
}

// Sleeps until a caller knocks (true) or a stop signal has come (false): the wait is on the
// listener's accept event and on the stop signals' event (looked at every so often where
// there is none).
bool waitForKnock(SOCKET listener) {
    WSAEVENT knock = WSACreateEvent();
    if (knock == WSA_INVALID_EVENT || WSAEventSelect(listener, knock, FD_ACCEPT) != 0) {
        if (knock != WSA_INVALID_EVENT) WSACloseEvent(knock);
        return !exitSignalPending();  // accept() blocks, or reports what is wrong
    }
    HANDLE objects[2] = {knock, exitSignalEvent()};
    DWORD count = objects[1] ? 2 : 1, bound = objects[1] ? INFINITE : kStopCheckMillis;
    bool knocked = false;
    while (!knocked && !exitSignalPending())
        knocked = WaitForMultipleObjects(count, objects, FALSE, bound) == WAIT_OBJECT_0;
    WSAEventSelect(listener, nullptr, 0);
    WSACloseEvent(knock);
    return knocked;
}

bool callerWentAgain(int error) {
    return error == WSAEWOULDBLOCK || error == WSAECONNRESET || error == WSAEINTR;
}

}  // namespace

std::unique_ptr<LineBackend> openWinTcpConnectLine(const std::string& host, uint16_t port,
                                                   std::string* error) {
    if (!startWinsock(error)) return nullptr;
    addrinfo* list = resolveAddress(host, port, false, error);
    if (!list) return nullptr;
    SOCKET s = INVALID_SOCKET;
    int lastError = 0;
    for (addrinfo* a = list; a && s == INVALID_SOCKET; a = a->ai_next) {
        s = socketFor(a);
        if (s != INVALID_SOCKET && connect(s, a->ai_addr, int(a->ai_addrlen)) != 0) {
            lastError = WSAGetLastError();
            closesocket(s);
            s = INVALID_SOCKET;
        }
    }
    freeaddrinfo(list);
    if (s == INVALID_SOCKET) {
        *error = "cannot connect to " + host + ":" + std::to_string(port) + ": " +
                 windowsErrorText(lastError);
        return nullptr;
    }
    return lineOn(s, error);
}

// A stop signal ends the wait (the node is shut down before anyone called).
std::unique_ptr<LineBackend> openWinListenLine(const std::string& host, uint16_t port,
                                               std::string* error) {
    if (!startWinsock(error)) return nullptr;
    SOCKET listener = bindWinListener(host, port, error);
    if (listener == INVALID_SOCKET) return nullptr;
    SOCKET s = INVALID_SOCKET;
    int acceptError = 0;
    while (s == INVALID_SOCKET && waitForKnock(listener)) {
        s = accept(listener, nullptr, nullptr);
        acceptError = WSAGetLastError();
        if (s == INVALID_SOCKET && !callerWentAgain(acceptError)) break;
    }
    closesocket(listener);
    if (s == INVALID_SOCKET && exitSignalPending()) {
        *error = "stopped by signal " + std::to_string(exitSignalNumber()) +
                 " while waiting for a caller";
        return nullptr;
    }
    if (s == INVALID_SOCKET) {
        *error = "cannot accept a caller: " + windowsErrorText(acceptError);
        return nullptr;
    }
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return lineOn(s, error);
}
