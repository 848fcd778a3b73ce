// A caller on host descriptors: one for input and one for output (the same one for a
// socket, a terminal or a pseudo-terminal's master). The carrier is on while the peer is
// there and drops for good at end of file, hang-up, reset or any error, also while the
// host still holds unread bytes of his: those go with the carrier.
//
// A descriptor that is a terminal (a BBS runs stdio doors on a pseudo-terminal in its
// default modes) is put in raw mode for the life of the line: the terminal itself would
// echo the caller's password, turn his Enter into a line feed, make signals of his bytes
// and send our CR LF as CR CR LF. Its modes are given back when the line goes, which every
// way out of the program passes through.
#ifndef TOLVEK_HOST_DESCRIPTOR_LINE_H
#define TOLVEK_HOST_DESCRIPTOR_LINE_H

#include <termios.h>

#include "platform/host/line/byte_queue.h"
#include "platform/host/line/line_backend.h"

class DescriptorLine : public LineBackend {
public:
    // ownsDescriptors: closed on destruction. Descriptors that are not sockets are made
    // non-blocking, terminals raw (flags and modes are restored on destruction).
    DescriptorLine(int inFd, int outFd, bool ownsDescriptors);
    ~DescriptorLine() override;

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

    bool connected() const { return connected_; }
    int inputDescriptor() const { return inFd_; }
    int outputDescriptor() const { return outFd_; }

    // The host reads this far ahead of the UART, so that the end of a caller's burst, and a
    // hang-up behind it, is seen while the program still takes the burst at the line's rate;
    // past it (and the kernel's own buffer) the caller is held back.
    static const size_t kInputLimit = 262144;
    static const size_t kReadBlock = 16384;
    static const size_t kOutputLimit = 65536;

protected:
    void hangUp();

private:
    struct Descriptor {
        int fd;
        bool socket;
        int savedFlags;  // -1: left as it was
        bool terminal;
        bool modesSaved;  // a terminal made raw here
        termios savedModes;
    };
    static Descriptor prepare(int fd);
    static void makeRaw(Descriptor& d);
    static void restore(const Descriptor& d);
    static bool terminalHungUp(int fd);
    bool peerGone() const;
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
