// A caller on host descriptors: one for input and one for output (the same one for a
// socket, a terminal or a pseudo-terminal's master). The carrier is on while the peer is
// there and drops for good at end of file, hang-up, reset or any error.
#ifndef TOLVEK_HOST_DESCRIPTOR_LINE_H
#define TOLVEK_HOST_DESCRIPTOR_LINE_H

#include "platform/host/line/byte_queue.h"
#include "platform/host/line/line_backend.h"

class DescriptorLine : public LineBackend {
public:
    // ownsDescriptors: closed on destruction. Descriptors that are not sockets are made
    // non-blocking (their flags are restored on destruction).
    DescriptorLine(int inFd, int outFd, bool ownsDescriptors);
    ~DescriptorLine() override;

    void addPollFds(std::vector<pollfd>& fds) override;
    void readInput() override;
    void flushOutput() override;
    size_t inputWaiting() const override { return input_.size(); }
    size_t takeInput(uint8_t* out, size_t max) override { return input_.take(out, max); }
    size_t sendRoom() const override;
    void send(const uint8_t* bytes, size_t count) override;
    size_t outputQueued() const override { return connected_ ? output_.size() : 0; }
    ModemLines modemLines() override;
    void finish(int timeoutMillis) override;

    bool connected() const { return connected_; }
    int inputDescriptor() const { return inFd_; }
    int outputDescriptor() const { return outFd_; }

    static const size_t kInputLimit = 4096;
    static const size_t kOutputLimit = 65536;

protected:
    void hangUp();

private:
    struct Descriptor {
        int fd;
        bool socket;
        int savedFlags;  // -1: left as it was
        bool terminal;
    };
    static Descriptor prepare(int fd);
    static void restore(const Descriptor& d);
    static bool terminalHungUp(int fd);
    long readSome(uint8_t* buffer, size_t size);
    long writeSome(const uint8_t* bytes, size_t size);

    int inFd_, outFd_;
    bool owns_;
    Descriptor in_, out_;
    bool connected_ = true;
    ByteQueue input_{kInputLimit};
    ByteQueue output_{kOutputLimit};
};

#endif
