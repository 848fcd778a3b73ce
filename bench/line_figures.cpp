// Figures of the caller's line over loopback TCP: unpaced throughput from THR to the
// caller, key-to-echo round trip, the paced rate at 38400 bit/s, and the CPU an idle
// connected line costs. The UART is driven through its registers, the machine's idle wait
// is played by poll() on the line's descriptors up to its next deadline.
#include <math.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <sys/resource.h>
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

namespace {

int64_t nowMicros() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

struct BenchClock : Clock {
    int64_t nowMicros() override { return ::nowMicros(); }
    int32_t utcOffsetSeconds(int64_t) override { return 0; }
    void idleUntil(int64_t deadline, std::vector<pollfd>& fds) override {
        int64_t wait = std::max<int64_t>(0, deadline - ::nowMicros());
        timespec ts{time_t(wait / 1000000), long(wait % 1000000) * 1000};
        ppoll(fds.data(), fds.size(), &ts, nullptr);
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
        out(UART_LCR, UART_LCR_DLAB);
        out(UART_DLL, uint8_t(divisor));
        out(UART_DLM, uint8_t(divisor >> 8));
        out(UART_LCR, 0x03);
        out(UART_FCR, UART_FCR_ENABLE_FIFO);
        out(UART_MCR, UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2);
    }
    ~Port() { close(caller); }
    uint8_t in(uint16_t reg) {
        line->service(clock.nowMicros());
        return uart.ioRead(0x3F8 + reg);
    }
    void out(uint16_t reg, uint8_t v) {
        line->service(clock.nowMicros());
        uart.ioWrite(0x3F8 + reg, v);
    }
    void idle() {
        std::vector<pollfd> fds;
        line->addPollFds(fds);
        int64_t now = clock.nowMicros();
        clock.idleUntil(std::min(line->nextDeadline(), now + kTickMicros), fds);
        line->service(clock.nowMicros());
    }
    // The driver's transmit: wait for THRE (idling as the machine would), write THR.
    void put(uint8_t c) {
        for (int polls = 0; !(in(UART_LSR) & UART_LSR_THRE); polls++)
            if (polls > 16) idle();
        out(UART_TX, c);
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

void throughput() {
    Port port(false, 1);
    const size_t total = 4 << 20;
    Reader reader(port.caller, total);
    int64_t start = nowMicros();
    for (size_t i = 0; i < total; i++) port.put(uint8_t(i));
    port.line->shutdown();
    reader.join();
    double seconds = (reader.last - start) / 1e6;
    printf("line unpaced throughput: %.1f MB/s — %zu MB written to THR after THRE each, "
           "read by a loopback TCP caller\n", total / seconds / 1e6, total >> 20);
}

void roundTrip() {
    Port port(false, 12);
    const int samples = 2000;
    std::atomic<bool> done{false};
    std::vector<int64_t> micros;
    std::thread callerSide([&] {
        char c = 'k', echo;
        for (int i = 0; i < samples; i++) {
            int64_t t0 = nowMicros();
            if (write(port.caller, &c, 1) != 1 || read(port.caller, &echo, 1) != 1) break;
            micros.push_back(nowMicros() - t0);
        }
        done = true;
    });
    while (!done) {
        if (port.in(UART_LSR) & UART_LSR_DR)
            port.put(port.in(UART_RX));
        else
            port.idle();
    }
    callerSide.join();
    std::sort(micros.begin(), micros.end());
    printf("line key echo round trip p50: %lld us — caller key over loopback TCP, RBR read, "
           "THR echo, %d samples, the program idling in poll between keys\n",
           (long long)micros[micros.size() / 2], samples);
    printf("line key echo round trip p99: %lld us — as above\n",
           (long long)micros[micros.size() * 99 / 100]);
}

void paced() {
    Port port(true, 3);  // 38400 bit/s, 8N1: 3840 bytes/s
    const size_t total = 7680;
    Reader reader(port.caller, total);
    for (size_t i = 0; i < total; i++) port.put('p');
    port.line->shutdown();
    reader.join();
    // The first byte is counted at its arrival, so the span covers total - 1 characters.
    double rate = (total - 1) / ((reader.last - reader.first) / 1e6);
    printf("line paced rate at 38400 bit/s: %.1f bytes/s (%+.2f%% of 3840) — %zu bytes "
           "through THRE waits, timed at a loopback TCP caller\n",
           rate, (rate / 3840 - 1) * 100, total);
}

double cpuSeconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void idleCpu() {
    Port port(false, 12);
    double cpu0 = cpuSeconds();
    int64_t start = nowMicros();
    while (nowMicros() - start < 3000000) port.idle();
    double share = (cpuSeconds() - cpu0) / ((nowMicros() - start) / 1e6) * 100;
    printf("line idle connected CPU: %.3f %% of a core — 3 s of a connected caller sending "
           "nothing, the machine waking at each BIOS tick\n", share);
}

}  // namespace

int main() {
    throughput();
    roundTrip();
    paced();
    idleCpu();
    return 0;
}
