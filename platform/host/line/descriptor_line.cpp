#include "platform/host/line/descriptor_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

DescriptorLine::DescriptorLine(int inFd, int outFd, bool ownsDescriptors)
    : inFd_(inFd), outFd_(outFd), owns_(ownsDescriptors) {
    in_ = prepare(inFd);
    out_ = outFd == inFd ? in_ : prepare(outFd);
    // A peer that closes a pipe or terminal must show as a dropped carrier, not kill us.
    if (!out_.socket) signal(SIGPIPE, SIG_IGN);
}

// In the reverse order of preparing: standard input and output may be one terminal under
// two names (/dev/tty and /dev/pts/N), whose output side saved the modes already made raw.
DescriptorLine::~DescriptorLine() {
    if (outFd_ != inFd_) restore(out_);
    restore(in_);
    if (!owns_) return;
    close(inFd_);
    if (outFd_ != inFd_) close(outFd_);
}

DescriptorLine::Descriptor DescriptorLine::prepare(int fd) {
    struct stat st;
    Descriptor d{fd, fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode), -1, isatty(fd) == 1, false, {}};
    if (d.socket) return d;  // sockets take MSG_DONTWAIT per call instead
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && !(flags & O_NONBLOCK) && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0)
        d.savedFlags = flags;
    if (d.terminal) makeRaw(d);
    return d;
}

// Eight bits through unchanged both ways, no echo, no line editing, no signals or flow
// control from the caller's bytes, and reads that return at once with what is there.
void DescriptorLine::makeRaw(Descriptor& d) {
    if (tcgetattr(d.fd, &d.savedModes) != 0) return;
    termios raw = d.savedModes;
    cfmakeraw(&raw);
    raw.c_iflag &= ~(IXOFF | IXANY);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    d.modesSaved = tcsetattr(d.fd, TCSANOW, &raw) == 0;
}

void DescriptorLine::restore(const Descriptor& d) {
    if (d.modesSaved) tcsetattr(d.fd, TCSANOW, &d.savedModes);
    if (d.savedFlags >= 0) fcntl(d.fd, F_SETFL, d.savedFlags);
}

// The input is watched for the peer's going even while the queue is full: a hang-up wakes
// the idle wait whatever is still unread.
void DescriptorLine::addWaits(WaitSet& waits) {
    if (!connected()) return;
    short in = short(POLLRDHUP | (input_.room() > 0 ? POLLIN : 0));
    bool wantOut = !output_.empty();
    if (inFd_ == outFd_) {
        waits.addDescriptor(inFd_, short(in | (wantOut ? POLLOUT : 0)));
        return;
    }
    waits.addDescriptor(inFd_, in);
    if (wantOut) waits.addDescriptor(outFd_, POLLOUT);
}

long DescriptorLine::readSome(uint8_t* buffer, size_t size) {
    if (in_.socket) return recv(inFd_, buffer, size, MSG_DONTWAIT);
    return read(inFd_, buffer, size);
}

long DescriptorLine::writeSome(const uint8_t* bytes, size_t size) {
    if (out_.socket) return ::send(outFd_, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    return write(outFd_, bytes, size);
}

// A full queue leaves the rest of a burst in the host, and the end of file behind it would
// be read only when the program has taken it all, at the line's rate: so the peer's going
// is asked of the descriptor then.
void DescriptorLine::readInput() {
    uint8_t buffer[kReadBlock];
    while (connected() && input_.room() > 0) {
        long n = readSome(buffer, input_.room() < kReadBlock ? input_.room() : kReadBlock);
        if (n > 0) {
            input_.append(buffer, size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n == 0 && in_.terminal && !terminalHungUp(inFd_)) return;
        hangUp();  // end of file, reset, or the terminal's hang-up (EIO)
    }
    if (connected() && peerGone()) hangUp();
}

// The peer closed or reset a socket, closed a pipe's far end, or hung up a terminal, with
// bytes of his still unread here.
bool DescriptorLine::peerGone() const {
    pollfd p{inFd_, POLLRDHUP, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

// A terminal left in polling mode (no minimum count, no time) reads 0 whenever nothing is
// waiting; that is the end of its input only once the terminal has been hung up.
bool DescriptorLine::terminalHungUp(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR));
}

void DescriptorLine::flushOutput() {
    while (connected() && !output_.empty()) {
        long n = writeSome(output_.data(), output_.size());
        if (n > 0) {
            output_.drop(size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        hangUp();
    }
}

void DescriptorLine::finish(int timeoutMillis) {
    for (int waited = 0; connected() && !output_.empty() && waited < timeoutMillis; waited += 10) {
        flushOutput();
        pollfd p{outFd_, POLLOUT, 0};
        if (connected() && !output_.empty()) poll(&p, 1, 10);
    }
    flushOutput();
}
