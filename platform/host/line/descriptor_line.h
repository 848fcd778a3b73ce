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

#include "platform/host/line/queued_line.h"

class DescriptorLine : public QueuedLine {
public:
    // ownsDescriptors: closed on destruction. Descriptors that are not sockets are made
    // non-blocking, terminals raw (flags and modes are restored on destruction).
    DescriptorLine(int inFd, int outFd, bool ownsDescriptors);
    ~DescriptorLine() override;

    void addWaits(WaitSet& waits) override;
    void readInput() override;
    void flushOutput() override;
    void finish(int timeoutMillis) override;

    int inputDescriptor() const { return inFd_; }
    int outputDescriptor() const { return outFd_; }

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
};

#endif
