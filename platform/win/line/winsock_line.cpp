#include "platform/win/line/winsock_line.h"

#include <windows.h>

#include "platform/win/line/win_error_text.h"

namespace {

bool wouldBlock(int error) { return error == WSAEWOULDBLOCK || error == WSAEINTR; }

}  // namespace

bool startWinsock(std::string* error) {
    static int started = -1;  // -1 not yet; else WSAStartup's result
    if (started < 0) {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data);
    }
    if (started != 0) *error = "cannot start Winsock: " + windowsErrorText(started);
    return started == 0;
}

std::unique_ptr<WinsockLine> WinsockLine::open(SOCKET socket, bool ownsSocket, std::string* error) {
    WSAEVENT event = WSACreateEvent();
    if (event == WSA_INVALID_EVENT) {
        *error = "cannot make an event for the socket: " + windowsErrorText(WSAGetLastError());
        return nullptr;
    }
    // This also makes the socket non-blocking.
    if (WSAEventSelect(socket, event, FD_READ | FD_WRITE | FD_CLOSE) != 0) {
        int code = WSAGetLastError();
        *error = "cannot watch the socket: " + windowsErrorText(code);
        WSACloseEvent(event);
        WSASetLastError(code);  // the caller tells a socket of another process by it
        return nullptr;
    }
    BOOL noDelay = TRUE;  // keystroke echoes must not wait for Nagle
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
    return std::unique_ptr<WinsockLine>(new WinsockLine(socket, ownsSocket, event));
}

WinsockLine::WinsockLine(SOCKET socket, bool ownsSocket, WSAEVENT event)
    : socket_(socket), owns_(ownsSocket), event_(event) {}

WinsockLine::~WinsockLine() {
    WSAEventSelect(socket_, nullptr, 0);
    if (owns_) {
        closesocket(socket_);
    } else {
        u_long blocking = 0;
        ioctlsocket(socket_, FIONBIO, &blocking);
    }
    WSACloseEvent(event_);
}

// The event stays signalled until the network events are taken, which every read does
// first; a read event is posted again only after a read, so a full input queue does not
// keep waking the wait, while a close still does.
void WinsockLine::addWaits(WaitSet& waits) {
    if (connected()) waits.addObject(event_);
}

void WinsockLine::takeNetworkEvents() {
    WSANETWORKEVENTS events;
    if (WSAEnumNetworkEvents(socket_, event_, &events) != 0) {
        hangUp();
        return;
    }
    if (events.lNetworkEvents & FD_CLOSE) hangUp();  // closed or reset, bytes unread or not
}

void WinsockLine::readInput() {
    if (!connected()) return;
    takeNetworkEvents();
    char buffer[kReadBlock];
    while (connected() && input_.room() > 0) {
        size_t want = input_.room() < kReadBlock ? input_.room() : kReadBlock;
        int n = recv(socket_, buffer, int(want), 0);
        if (n > 0) {
            input_.append(reinterpret_cast<const uint8_t*>(buffer), size_t(n));
            continue;
        }
        if (n < 0 && wouldBlock(WSAGetLastError())) return;
        hangUp();  // the peer's end of the stream, a reset, or any error
    }
}

void WinsockLine::flushOutput() {
    while (connected() && !output_.empty()) {
        int n = ::send(socket_, reinterpret_cast<const char*>(output_.data()), int(output_.size()),
                       0);
        if (n > 0) {
            output_.drop(size_t(n));
            continue;
        }
        if (n < 0 && wouldBlock(WSAGetLastError())) return;  // a write event comes with room
        hangUp();
    }
}

void WinsockLine::finish(int timeoutMillis) {
    DWORD start = GetTickCount();
    flushOutput();
    while (connected() && !output_.empty() && int(GetTickCount() - start) < timeoutMillis) {
        WaitForSingleObject(event_, 10);
        takeNetworkEvents();
        flushOutput();
    }
}
