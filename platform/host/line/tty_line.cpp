// A real serial port. The line's rate and frame set the termios speed and frame; DTR and
// RTS follow the program's; DCD, CTS, DSR and RI come from the modem. The modem's lines are
// read when the host is read and at least every few milliseconds while the machine idles.
// A break on the line (breakOn) is not passed on to the port.
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"

namespace {

const int64_t kModemPollMicros = 50000;

struct SpeedName {
    unsigned baud;
    speed_t speed;
};
const SpeedName kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},   {134, B134},     {150, B150},
    {200, B200},     {300, B300},       {600, B600},   {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600}, {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

// The standard speed nearest to the line's rate.
speed_t nearestSpeed(unsigned baud) {
    const SpeedName* best = &kSpeeds[0];
    for (const SpeedName& s : kSpeeds)
        if ((s.baud > baud ? s.baud - baud : baud - s.baud) <
            (best->baud > baud ? best->baud - baud : baud - best->baud))
            best = &s;
    return best->speed;
}

// The rate of a termios speed; 0 for one the table lacks.
unsigned speedRate(speed_t speed) {
    for (const SpeedName& s : kSpeeds)
        if (s.speed == speed) return s.baud;
    return 0;
}

// Mark and space parity are stick parity (CMSPAR), odd for mark. On a five-bit word the
// host's serial driver, like the UART, makes CSTOPB one and a half stop bits.
tcflag_t frameFlags(const LineParameters& p) {
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tcflag_t flags = kSizes[(p.dataBits - 5) & 3];
    if (p.stopBits != StopBits::One) flags |= CSTOPB;
    switch (p.parity) {
    case Parity::None: break;
    case Parity::Odd: flags |= PARENB | PARODD; break;
    case Parity::Even: flags |= PARENB; break;
    case Parity::Mark: flags |= PARENB | CMSPAR | PARODD; break;
    case Parity::Space: flags |= PARENB | CMSPAR; break;
    }
    return flags;
}

class TtyLine : public DescriptorLine {
public:
    TtyLine(int fd, bool clocal, unsigned preset)
        : DescriptorLine(fd, fd, true), clocal_(clocal), preset_(preset) {
        readModem();
    }

    void readInput() override {
        DescriptorLine::readInput();
        readModem();
    }
    bool hasBitTime() const override { return true; }
    // The port's speed as the BBS or getty left it.
    unsigned presetBitsPerSecond() const override { return preset_; }
    ModemLines modemLines() override {
        ModemLines lines = modem_;
        lines.dcd = connected() && (clocal_ || modem_.dcd);
        return lines;
    }
    void setModemOutputs(bool dtr, bool rts) override {
        int bits;
        if (ioctl(inputDescriptor(), TIOCMGET, &bits) != 0) return;
        bits = (bits & ~(TIOCM_DTR | TIOCM_RTS)) | (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
        ioctl(inputDescriptor(), TIOCMSET, &bits);
    }
    void setLineParameters(const LineParameters& p) override {
        termios t;
        if (tcgetattr(inputDescriptor(), &t) != 0) return;
        if (p.bitsPerSecond) {
            cfsetispeed(&t, nearestSpeed(p.bitsPerSecond));
            cfsetospeed(&t, nearestSpeed(p.bitsPerSecond));
        }
        t.c_cflag = (t.c_cflag & ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR)) | frameFlags(p);
        tcsetattr(inputDescriptor(), TCSANOW, &t);
    }
    int64_t nextDeadline(int64_t now) override {
        return connected() ? now + kModemPollMicros : INT64_MAX;
    }

private:
    // A line without modem signals (TIOCMGET refused) counts as all of them on.
    void readModem() {
        int bits;
        if (ioctl(inputDescriptor(), TIOCMGET, &bits) != 0) return;
        modem_.dcd = bits & TIOCM_CAR;
        modem_.cts = bits & TIOCM_CTS;
        modem_.dsr = bits & TIOCM_DSR;
        modem_.ri = bits & TIOCM_RNG;
    }
    bool clocal_;
    unsigned preset_;
    ModemLines modem_;
};

}  // namespace

std::unique_ptr<LineBackend> openTtyLine(const std::string& device, bool clocal,
                                         std::string* error) {
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios t;
    if (fd < 0 || tcgetattr(fd, &t) != 0) {
        *error = "cannot open " + device + ": " + strerror(errno);
        if (fd >= 0) close(fd);
        return nullptr;
    }
    cfmakeraw(&t);
    t.c_cflag |= CREAD;
    // Closing the port must not drop DTR: the modem holds the call for the BBS.
    t.c_cflag &= ~HUPCL;
    if (clocal) t.c_cflag |= CLOCAL;
    else t.c_cflag &= ~CLOCAL;
    tcsetattr(fd, TCSANOW, &t);
    return std::make_unique<TtyLine>(fd, clocal, speedRate(cfgetospeed(&t)));
}
