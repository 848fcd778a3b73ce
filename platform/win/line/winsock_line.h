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

#include "platform/host/line/byte_queue.h"
#include "platform/host/line/line_backend.h"

class WinsockLine : public LineBackend {
public:
    // ownsSocket: closed when the line goes; a socket the BBS handed over as it is stays
    // open for the BBS, put back in blocking mode without our event on it. On failure
    // WSAGetLastError() still tells why.
    static std::unique_ptr<WinsockLine> open(SOCKET socket, bool ownsSocket, std::string* error);
    ~WinsockLine() override;

    void addWaits(WaitSet& waits) override;
    void readInput() override;
    void flushOutput() override;
    size_t inputWaiting() const override { return input_.size(); }
    size_t takeInput(uint8_t* out, size_t max) override { return input_.take(out, max); }
    void dropInput() override { input_.clear(); }
    size_t sendRoom() const override;
    void send(const uint8_t* bytes, size_t count) override;
    size_t outputQueued() const override { return connected_ ? output_.size() : 0; }
    ModemLines modemLines() override;
    void finish(int timeoutMillis) override;

    // As the descriptor line of a POSIX host: the read-ahead that lets a hang-up behind a
    // burst be seen while the program still takes the burst, and the output bound.
    static const size_t kInputLimit = 262144;
    static const size_t kReadBlock = 16384;
    static const size_t kOutputLimit = 65536;

private:
    WinsockLine(SOCKET socket, bool ownsSocket, WSAEVENT event);
    void takeNetworkEvents();
    void hangUp();

    SOCKET socket_;
    bool owns_;
    WSAEVENT event_;
    bool connected_ = true;
    ByteQueue input_{kInputLimit};
    ByteQueue output_{kOutputLimit};
};

// Winsock started for the process (once); false with the reason.
bool startWinsock(std::string* error);

#endif
