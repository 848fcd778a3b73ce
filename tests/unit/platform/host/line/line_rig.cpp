/*
 * Drives a UART and its host line the way a running machine would, and plays the peer on the raw
 * descriptor. Register accesses service the line at the current clock time before touching the
 * UART, so a read reflects input the line has just taken. Waiting alternates a condition check, an
 * idle on the line's descriptors and another service pass.
 */
#include "tests/unit/platform/host/line/line_rig.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

LineRig::LineRig(std::unique_ptr<LineBackend> backend, bool paced)
    : uart(0x3F8, 4, true, irq, clock) {
    line = new ComLine(uart, std::move(backend), paced, clock, ComLineHooks());
}

// The line holds a reference to uart and clock, so it goes here, before the members are destroyed.
LineRig::~LineRig() { delete line; }

uint8_t LineRig::inb(uint16_t reg) {
    serviceFully(*line, clock.nowMicros());
    return uart.ioRead(0x3F8 + reg);
}

void LineRig::outb(uint16_t reg, uint8_t value) {
    serviceFully(*line, clock.nowMicros());
    uart.ioWrite(0x3F8 + reg, value);
}

void LineRig::program9600N81() {
    outb(UART_LCR, UART_LCR_DLAB);
    // Divisor 12 gives 115200 / 12 = 9600 baud. DLL and DLM share offsets with the data and
    // interrupt-enable registers, so DLAB must be set first; writing 0x03 then clears it and
    // selects 8N1.
    outb(UART_DLL, 12);
    outb(UART_DLM, 0);
    outb(UART_LCR, 0x03);
    outb(UART_FCR, UART_FCR_ENABLE);
    outb(UART_MCR, UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2);
}

bool LineRig::waitFor(const std::function<bool()>& condition) {
    int64_t end = clock.nowMicros() + 3000000;
    while (!condition()) {
        if (clock.nowMicros() > end) return false;
        WaitSet waits;
        line->addWaits(waits);
        // The 10 ms cap gets conditions rechecked even when they depend on something outside the
        // wait set, such as the peer's descriptor.
        clock.idleUntil(std::min(line->nextDeadline(), clock.nowMicros() + 10000), waits);
        serviceFully(*line, clock.nowMicros());
    }
    return true;
}

bool LineRig::transmit(const std::string& bytes) {
    for (unsigned char c : bytes) {
        if (!waitFor([&] { return (inb(UART_LSR) & UART_LSR_THRE) != 0; })) return false;
        outb(UART_THR, c);
    }
    return true;
}

std::string LineRig::receive(size_t count) {
    std::string got;
    waitFor([&] {
        while (got.size() < count && (inb(UART_LSR) & UART_LSR_DR)) got += char(inb(UART_RBR));
        return got.size() >= count;
    });
    return got;
}

std::string LineRig::peerReceives(int fd, size_t count) {
    std::string got;
    waitFor([&] {
        // A timeout of 1 means a single poll of at most 10 ms, so the line is serviced between
        // reads.
        got += peerRead(fd, count - got.size(), 1);
        return got.size() >= count;
    });
    return got;
}

bool LineRig::carrier() { return inb(UART_MSR) & UART_MSR_DCD; }

void peerWrite(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += size_t(n);
    }
}

std::string peerRead(int fd, size_t count, int timeoutMillis) {
    std::string got;
    char buffer[4096];
    // Each round counts as 10 ms even if data came at once: 25 allows three rounds.
    for (int waited = 0; got.size() < count && waited < timeoutMillis; waited += 10) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) != 1) continue;
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    return got;
}

int connectLoopback(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
