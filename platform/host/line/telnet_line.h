// Telnet on a caller's socket. The server offers to echo, to suppress go-ahead, and binary
// transmission both ways, so that code page 437 art passes unchanged. Every protocol byte
// is stripped from the input and CR LF and CR NUL arrive as CR; 0xFF is doubled on output.
// Nothing else the caller sends is interpreted.
#ifndef TOLVEK_HOST_TELNET_LINE_H
#define TOLVEK_HOST_TELNET_LINE_H

#include <memory>

#include "platform/host/line/byte_queue.h"
#include "platform/host/line/line_backend.h"
#include "platform/host/line/telnet_engine.h"

class TelnetLine : public LineBackend, private TelnetSink {
public:
    // The protocol is spoken by the host's engine unless another is named.
    explicit TelnetLine(std::unique_ptr<LineBackend> socket,
                        TelnetEngineMaker makeEngine = makeHostTelnetEngine);

    void addWaits(WaitSet& waits) override;
    void readInput() override;
    void flushOutput() override { socket_->flushOutput(); }
    void finish(int timeoutMillis) override { socket_->finish(timeoutMillis); }
    size_t inputWaiting() const override { return input_.size(); }
    size_t takeInput(uint8_t* out, size_t max) override;
    void dropInput() override;
    size_t sendRoom() const override;
    void send(const uint8_t* bytes, size_t count) override;
    size_t outputQueued() const override { return socket_->outputQueued(); }
    ModemLines modemLines() override { return socket_->modemLines(); }
    int64_t nextDeadline(int64_t now) override { return socket_->nextDeadline(now); }

private:
    void telnetData(const uint8_t* bytes, size_t count) override;
    void telnetSend(const uint8_t* bytes, size_t count) override;
    void decode();

    std::unique_ptr<LineBackend> socket_;
    std::unique_ptr<TelnetEngine> engine_;
    ByteQueue input_;
    bool afterCr_ = false;  // the last data byte was CR: a LF or NUL after it is dropped
};

#endif
