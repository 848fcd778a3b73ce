// tty:COMn on Windows: a real serial port through the Win32 comm API. The line's rate and
// frame set the port's DCB; DTR and RTS follow the program's; DCD, CTS, DSR and RI come from
// the modem. Reads return at once with what the driver holds; a comm-event wait (a byte in,
// a modem line changed) and the write in progress are overlapped operations whose events
// the machine's idle wait waits on. The modem's lines are also read every few milliseconds
// while the machine idles, for a driver that reports no modem events. A break on the line
// is not passed on to the port.
#include <windows.h>

#include "platform/host/line/queued_line.h"
#include "platform/win/line/win_error_text.h"
#include "platform/win/dos/utf16.h"
#include "platform/win/line/win_lines.h"

namespace {

const int64_t kModemPollMicros = 50000;
const DWORD kCommEvents = EV_RXCHAR | EV_RLSD | EV_CTS | EV_DSR | EV_RING | EV_ERR;

BYTE parityOf(Parity p) {
    switch (p) {
    case Parity::None: return NOPARITY;
    case Parity::Odd: return ODDPARITY;
    case Parity::Even: return EVENPARITY;
    case Parity::Mark: return MARKPARITY;
    case Parity::Space: return SPACEPARITY;
    }
    return NOPARITY;
}

BYTE stopBitsOf(StopBits s) {
    switch (s) {
    case StopBits::One: return ONESTOPBIT;
    case StopBits::OneAndHalf: return ONE5STOPBITS;
    case StopBits::Two: return TWOSTOPBITS;
    }
    return ONESTOPBIT;
}

// One overlapped operation and its event (manual reset, as overlapped I/O wants).
struct Pending {
    OVERLAPPED overlapped{};
    bool busy = false;

    bool make() { return (overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr)); }
    void start() {
        HANDLE event = overlapped.hEvent;
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event;
        busy = true;
    }
    bool done() const {
        return !busy || WaitForSingleObject(overlapped.hEvent, 0) == WAIT_OBJECT_0;
    }
};

class ComPortLine : public QueuedLine {
public:
    ComPortLine(HANDLE port, bool owns, bool clocal, unsigned preset)
        : port_(port), owns_(owns), clocal_(clocal), preset_(preset) {}
    bool start() {
        if (!commEvent_.make() || !write_.make() || !read_.make()) return false;
        readModem();
        return true;
    }
    ~ComPortLine() override {
        CancelIo(port_);
        DWORD n;
        for (Pending* p : {&commEvent_, &write_, &read_})
            if (p->busy) GetOverlappedResult(port_, &p->overlapped, &n, TRUE);
        for (Pending* p : {&commEvent_, &write_, &read_})
            if (p->overlapped.hEvent) CloseHandle(p->overlapped.hEvent);
        if (owns_) CloseHandle(port_);
    }

    void addWaits(WaitSet& waits) override {
        if (!connected()) return;
        armCommEvent();
        if (commEvent_.busy) waits.addObject(commEvent_.overlapped.hEvent);
        if (read_.busy) waits.addObject(read_.overlapped.hEvent);
        if (write_.busy) waits.addObject(write_.overlapped.hEvent);
    }
    // A read returns at once with what the driver holds; one that a driver keeps pending
    // (wine's) stays so, into the line's buffer, and its event wakes the idle wait.
    void readInput() override {
        takeCommEvent();
        while (connected() && finishRead() && input_.room() > 0) {
            DWORD want = DWORD(input_.room() < kReadBlock ? input_.room() : kReadBlock), n = 0;
            read_.start();
            if (!ReadFile(port_, readBuffer_, want, &n, &read_.overlapped)) {
                if (GetLastError() != ERROR_IO_PENDING) hangUp();  // the port went (a USB
                break;                                             // adapter pulled out)
            }
            read_.busy = false;
            if (n == 0) break;
            input_.append(readBuffer_, n);
        }
        readModem();
    }
    // The bytes on their way are the write buffer's, apart from the queue, which the
    // program's sends may grow (and move) meanwhile.
    void flushOutput() override {
        while (connected() && finishWrite()) {
            if (writeStart_ == writeEnd_) {
                if (output_.empty()) return;
                writeStart_ = 0;
                writeEnd_ = DWORD(output_.take(writeBuffer_, sizeof writeBuffer_));
            }
            write_.start();
            DWORD n = 0;
            if (WriteFile(port_, writeBuffer_ + writeStart_, writeEnd_ - writeStart_, &n,
                          &write_.overlapped)) {
                write_.busy = false;
                writeStart_ += n;
                continue;
            }
            if (GetLastError() != ERROR_IO_PENDING) hangUp();
            return;  // its event wakes the idle wait
        }
    }
    size_t outputQueued() const override {
        return connected() ? output_.size() + (writeEnd_ - writeStart_) : 0;
    }
    bool hasBitTime() const override { return true; }
    unsigned presetBitsPerSecond() const override { return preset_; }
    ModemLines modemLines() override {
        ModemLines lines = modem_;
        lines.dcd = connected() && (clocal_ || modem_.dcd);
        return lines;
    }
    void setModemOutputs(bool dtr, bool rts) override {
        EscapeCommFunction(port_, dtr ? SETDTR : CLRDTR);
        EscapeCommFunction(port_, rts ? SETRTS : CLRRTS);
    }
    void setLineParameters(const LineParameters& p) override {
        DCB dcb;
        dcb.DCBlength = sizeof dcb;
        if (!GetCommState(port_, &dcb)) return;
        if (p.bitsPerSecond) dcb.BaudRate = p.bitsPerSecond;
        dcb.ByteSize = BYTE(p.dataBits);
        dcb.Parity = parityOf(p.parity);
        dcb.fParity = p.parity != Parity::None;
        dcb.StopBits = stopBitsOf(p.stopBits);
        SetCommState(port_, &dcb);
    }
    void finish(int timeoutMillis) override {
        DWORD start = GetTickCount();
        flushOutput();
        while (connected() && outputQueued() > 0 && int(GetTickCount() - start) < timeoutMillis) {
            WaitForSingleObject(write_.overlapped.hEvent, 10);
            flushOutput();
        }
    }
    int64_t nextDeadline(int64_t now) override {
        return connected() ? now + kModemPollMicros : INT64_MAX;
    }

private:
    // A read that has completed brings its bytes; false while one is still pending.
    bool finishRead() {
        if (!read_.busy) return true;
        if (!read_.done()) return false;
        DWORD n = 0;
        bool ok = GetOverlappedResult(port_, &read_.overlapped, &n, FALSE);
        read_.busy = false;
        if (!ok) {
            hangUp();
            return false;
        }
        input_.append(readBuffer_, n);
        return true;
    }
    // A write that has completed is done with its bytes; false while one is on its way.
    bool finishWrite() {
        if (!write_.busy) return true;
        if (!write_.done()) return false;
        DWORD n = 0;
        bool ok = GetOverlappedResult(port_, &write_.overlapped, &n, FALSE);
        write_.busy = false;
        if (!ok) {
            hangUp();
            return false;
        }
        writeStart_ += n;
        return true;
    }
    void armCommEvent() {
        if (commEvent_.busy) return;
        commEvent_.start();
        if (WaitCommEvent(port_, &commMask_, &commEvent_.overlapped)) return;  // at once: set
        if (GetLastError() != ERROR_IO_PENDING) commEvent_.busy = false;       // polled instead
    }
    void takeCommEvent() {
        if (!commEvent_.busy || !commEvent_.done()) return;
        DWORD n;
        GetOverlappedResult(port_, &commEvent_.overlapped, &n, FALSE);
        commEvent_.busy = false;
        DWORD errors;
        if (commMask_ & EV_ERR) ClearCommError(port_, &errors, nullptr);
    }
    // A port whose driver has no modem status counts as all of them on.
    void readModem() {
        DWORD status;
        if (!GetCommModemStatus(port_, &status)) return;
        modem_.dcd = status & MS_RLSD_ON;
        modem_.cts = status & MS_CTS_ON;
        modem_.dsr = status & MS_DSR_ON;
        modem_.ri = status & MS_RING_ON;
    }
    HANDLE port_;
    bool owns_, clocal_;
    unsigned preset_;
    Pending commEvent_, write_, read_;
    DWORD commMask_ = 0;
    uint8_t readBuffer_[kReadBlock];
    uint8_t writeBuffer_[4096];
    DWORD writeStart_ = 0, writeEnd_ = 0;  // what of it is still to be written
    ModemLines modem_;
};

// Raw bytes both ways, no flow control of the driver's own (the program watches CTS), DTR and
// RTS on as the BBS left the modem; reads that return at once with what is there.
bool preparePort(HANDLE port, unsigned* preset, DWORD* error) {
    DCB dcb;
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) {
        *error = GetLastError();
        return false;
    }
    *preset = dcb.BaudRate;
    dcb.fBinary = TRUE;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = dcb.fInX = dcb.fErrorChar = dcb.fNull = dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
    if (!SetCommState(port, &dcb) || !SetCommTimeouts(port, &timeouts) ||
        !SetCommMask(port, kCommEvents)) {
        *error = GetLastError();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<LineBackend> openWinComLine(const std::string& device, bool clocal,
                                            std::string* error) {
    std::string path = device.rfind("\\\\.\\", 0) == 0 ? device : "\\\\.\\" + device;
    std::wstring wide;
    utf16FromUtf8(path, &wide);  // a name that is not UTF-8 stays empty, and fails to open
    HANDLE port = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    DWORD code = GetLastError();
    unsigned preset = 0;
    if (port != INVALID_HANDLE_VALUE && !preparePort(port, &preset, &code)) {
        CloseHandle(port);
        port = INVALID_HANDLE_VALUE;
    }
    if (port == INVALID_HANDLE_VALUE) {
        *error = "cannot open " + device + ": " + windowsErrorText(code);
        return nullptr;
    }
    auto line = std::make_unique<ComPortLine>(port, true, clocal, preset);
    if (!line->start()) {
        *error = "cannot make the events of " + device;
        return nullptr;
    }
    return line;
}
