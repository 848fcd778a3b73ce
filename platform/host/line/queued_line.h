// A caller's line that reads ahead into a bounded input queue and writes from a bounded
// output queue, with a carrier that is on while the peer is there and drops for good when
// he goes: what the descriptor, socket and serial-port backends share. Each moves the bytes
// between its host object and the queues in its own way.
#ifndef TOLVEK_HOST_QUEUED_LINE_H
#define TOLVEK_HOST_QUEUED_LINE_H

#include "platform/host/line/byte_queue.h"
#include "platform/host/line/line_backend.h"

class QueuedLine : public LineBackend {
public:
    size_t inputWaiting() const override { return input_.size(); }
    size_t takeInput(uint8_t* out, size_t max) override { return input_.take(out, max); }
    void dropInput() override { input_.clear(); }
    // Once the caller is gone, bytes for him go nowhere, as into a modem without carrier.
    size_t sendRoom() const override { return connected_ ? output_.room() : kOutputLimit; }
    void send(const uint8_t* bytes, size_t count) override {
        if (connected_) output_.append(bytes, count);
    }
    size_t outputQueued() const override { return connected_ ? output_.size() : 0; }
    ModemLines modemLines() override {
        ModemLines lines;
        lines.dcd = connected_;
        return lines;
    }

    bool connected() const { return connected_; }

    // The host reads this far ahead of the UART, so that the end of a caller's burst, and a
    // hang-up behind it, is seen while the program still takes the burst at the line's rate;
    // past it (and the host's own buffer) the caller is held back.
    static const size_t kInputLimit = 262144;
    static const size_t kReadBlock = 16384;
    static const size_t kOutputLimit = 65536;

protected:
    // The peer is gone (end of file, hang-up, reset or any error): whatever either queue
    // holds goes with the carrier.
    void hangUp() {
        connected_ = false;
        output_.clear();
        input_.clear();
    }

    ByteQueue input_{kInputLimit};
    ByteQueue output_{kOutputLimit};

private:
    bool connected_ = true;
};

#endif
