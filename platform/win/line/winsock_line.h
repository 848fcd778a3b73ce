// A caller on a connected Winsock socket: the inherited socket of a socket door (fd:N),
// a caller taken on listen:, a connection made by tcp:. The socket is made non-blocking
// and its read, write and close events are signalled on one event, which the machine's
// idle wait waits on. The carrier is on while the peer is there and drops for good when he
// closes or resets the connection or any error comes, also while bytes of his are still
// unread here: those go with the carrier.
#ifndef TOLVEK_WIN_WINSOCK_LINE_H
#define TOLVEK_WIN_WINSOCK_LINE_H

#include <winsock2.h>

#include <memory>
#include <string>

#include "platform/host/line/queued_line.h"

class WinsockLine : public QueuedLine {
public:
    // ownsSocket: closed when the line goes; a socket the BBS handed over as it is stays
    // open for the BBS, put back in blocking mode without our event on it. On failure
    // WSAGetLastError() still tells why.
    static std::unique_ptr<WinsockLine> open(SOCKET socket, bool ownsSocket, std::string* error);
    ~WinsockLine() override;

    void addWaits(WaitSet& waits) override;
    void readInput() override;
    void flushOutput() override;
    void finish(int timeoutMillis) override;

private:
    WinsockLine(SOCKET socket, bool ownsSocket, WSAEVENT event);
    void takeNetworkEvents();

    SOCKET socket_;
    bool owns_;
    WSAEVENT event_;
};

// Winsock started for the process (once); false with the reason.
bool startWinsock(std::string* error);

#endif
