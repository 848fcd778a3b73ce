// A new pseudo-terminal. The carrier counts as on from the start; it drops when the
// caller who opened the slave side closes it. Until someone opens it the master reports
// hang-up without end, so it is not watched then, only looked at again every few
// milliseconds, and output waits in the queue.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"

namespace {

const int64_t kOpenCheckMicros = 20000;

class PtyLine : public DescriptorLine {
public:
    explicit PtyLine(int master) : DescriptorLine(master, master, true) {}

    void addWaits(WaitSet& waits) override {
        if (slaveOpen()) DescriptorLine::addWaits(waits);
    }
    void readInput() override {
        if (slaveOpen()) DescriptorLine::readInput();
    }
    void flushOutput() override {
        if (slaveOpen()) DescriptorLine::flushOutput();
    }
    int64_t nextDeadline(int64_t now) override {
        return seenOpen_ ? INT64_MAX : now + kOpenCheckMicros;
    }

private:
    // True once the slave has been opened; a hang-up after that is the caller leaving.
    bool slaveOpen() {
        if (!connected()) return false;
        pollfd p{inputDescriptor(), POLLIN, 0};
        bool hungUp = poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
        if (!hungUp) seenOpen_ = true;
        if (hungUp && seenOpen_) hangUp();
        return seenOpen_ && !hungUp;
    }
    bool seenOpen_ = false;
};

// The slave starts in cooked mode with echo, which would hand our own output back to us
// as the caller's typing; it is made raw before anyone attaches.
bool makeSlaveRaw(const char* name) {
    int fd = open(name, O_RDWR | O_NOCTTY);
    if (fd < 0) return false;
    termios t;
    bool ok = tcgetattr(fd, &t) == 0;
    if (ok) {
        cfmakeraw(&t);
        ok = tcsetattr(fd, TCSANOW, &t) == 0;
    }
    close(fd);
    return ok;
}

}  // namespace

std::unique_ptr<LineBackend> openPtyLine(std::string* slaveName, std::string* error) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !ptsname(master) ||
        !makeSlaveRaw(ptsname(master))) {
        *error = "cannot create a pseudo-terminal";
        if (master >= 0) close(master);
        return nullptr;
    }
    *slaveName = ptsname(master);
    return std::make_unique<PtyLine>(master);
}
