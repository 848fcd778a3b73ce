// The caller's line alone, for the figures that compare the whole program with it: a UART
// wired to a loopback TCP caller through the line driver, driven through its registers as a
// polled driver does, with the machine's idle wait played by poll() on the line's
// descriptors up to its next deadline.
#ifndef TOLVEK_BENCH_LINE_PORT_H
#define TOLVEK_BENCH_LINE_PORT_H

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_line.h"
#include "platform/host/line/line_backends.h"
#include "platform/host/machine/machine_clock.h"

namespace linebench {

inline int64_t nowMicros() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The host's time read precisely at every look, and idle waits to the microsecond: the line
// at its best. Not the machine's HostClock on purpose: its coarse readings and waits in
// whole milliseconds are the machine's trade, and would hold the line-alone figures down.
struct BenchClock : MachineClock {
    int64_t nowMicros() override { return linebench::nowMicros(); }
    int32_t utcOffsetSeconds(int64_t) override { return 0; }
    void idleUntil(int64_t deadline, WaitSet& waits) override {
        int64_t wait = std::max<int64_t>(0, deadline - linebench::nowMicros());
        timespec ts{time_t(wait / 1000000), long(wait % 1000000) * 1000};
        ppoll(waits.descriptors(), waits.count(), &ts, nullptr);
    }
};
struct NoIrq : IrqLines {
    void setIrqLevel(int, bool) override {}
};

// The BIOS tick is the latest the machine sleeps while idle.
const int64_t kTickMicros = 54925;

struct Port {
    BenchClock clock;
    NoIrq irq;
    Uart16550 uart{0x3F8, 4, true, irq, clock};
    std::unique_ptr<ComLine> line;
    int caller = -1;

    Port(bool paced, uint16_t divisor) {
        std::string error;
        int listener = bindListener("127.0.0.1", 0, &error);
        caller = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(listenerPort(listener));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(caller, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int one = 1;
        setsockopt(caller, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        line = std::make_unique<ComLine>(uart, acceptOneCaller(listener, &error), paced, clock,
                                         ComLineHooks());
        outb(UART_LCR, UART_LCR_DLAB);
        outb(UART_DLL, uint8_t(divisor));
        outb(UART_DLM, uint8_t(divisor >> 8));
        outb(UART_LCR, 0x03);
        outb(UART_FCR, UART_FCR_ENABLE);
        outb(UART_MCR, UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2);
    }
    ~Port() { close(caller); }
    uint8_t inb(uint16_t reg) {
        serviceFully(*line, clock.nowMicros());
        return uart.ioRead(0x3F8 + reg);
    }
    void outb(uint16_t reg, uint8_t v) {
        serviceFully(*line, clock.nowMicros());
        uart.ioWrite(0x3F8 + reg, v);
    }
    void idle() {
        WaitSet waits;
        line->addWaits(waits);
        int64_t now = clock.nowMicros();
        clock.idleUntil(std::min(line->nextDeadline(), now + kTickMicros), waits);
        serviceFully(*line, clock.nowMicros());
    }
    // The driver's transmit: wait for THRE (idling as the machine would), write THR.
    void put(uint8_t c) {
        for (int polls = 0; !(inb(UART_LSR) & UART_LSR_THRE); polls++)
            if (polls > 16) idle();
        outb(UART_THR, c);
    }
};

// Reads `count` bytes on a thread; returns the wall time from the first to the last.
struct Reader {
    std::thread thread;
    std::atomic<int64_t> first{0}, last{0};
    Reader(int fd, size_t count) {
        thread = std::thread([this, fd, count] {
            std::vector<char> buf(65536);
            size_t got = 0;
            while (got < count) {
                ssize_t n = read(fd, buf.data(), buf.size());
                if (n <= 0) break;
                if (got == 0) first = nowMicros();
                got += size_t(n);
            }
            last = nowMicros();
        });
    }
    void join() { thread.join(); }
};

// Bytes a second from THR to a loopback caller, unpaced: `total` bytes written after THRE
// each, timed from the first write to the caller's last read.
inline double unpacedBytesPerSecond(size_t total) {
    Port port(false, 1);
    Reader reader(port.caller, total);
    int64_t start = nowMicros();
    for (size_t i = 0; i < total; i++) port.put(uint8_t(i));
    port.line->shutdown();
    reader.join();
    return total / ((reader.last - start) / 1e6);
}

// Microseconds from a caller's key over loopback TCP to its echo (RBR read, THR echo), the
// program idling in poll between keys; sorted.
inline std::vector<int64_t> keyEchoMicros(int samples) {
    Port port(false, 12);
    std::atomic<bool> done{false};
    std::vector<int64_t> micros;
    std::thread callerSide([&] {
        char c = 'k', echo;
        for (int i = 0; i < samples; i++) {
            // A key typed within a character time of the last one comes in at the line's rate
            // (1.04 ms at 9600 bit/s), as on a wire; spaced keys measure the echo itself.
            usleep(2000);
            int64_t t0 = nowMicros();
            if (write(port.caller, &c, 1) != 1 || read(port.caller, &echo, 1) != 1) break;
            micros.push_back(nowMicros() - t0);
        }
        done = true;
    });
    while (!done) {
        if (port.inb(UART_LSR) & UART_LSR_DR) port.put(port.inb(UART_RBR));
        else port.idle();
    }
    callerSide.join();
    std::sort(micros.begin(), micros.end());
    return micros;
}

}  // namespace linebench

#endif
