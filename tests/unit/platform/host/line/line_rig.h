// A UART on a real host backend, driven through its registers with the host's clock, and
// helpers for the peer at the other end of the descriptor.
#ifndef TOLVEK_TESTS_UNIT_PLATFORM_HOST_LINE_LINE_RIG_H
#define TOLVEK_TESTS_UNIT_PLATFORM_HOST_LINE_LINE_RIG_H

#include <functional>
#include <memory>
#include <string>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_line.h"
#include "platform/host/machine/host_clock.h"

struct NoIrq : IrqLines {
    void setIrqLevel(int, bool) override {}
};

class LineRig {
public:
    explicit LineRig(std::unique_ptr<LineBackend> backend, bool paced = false);
    ~LineRig();

    uint8_t inb(uint16_t reg);
    void outb(uint16_t reg, uint8_t value);
    void program9600N81();
    // Services the line as the idle machine does (poll on its descriptors) until the
    // condition holds or three seconds pass; returns the condition.
    bool waitFor(const std::function<bool()>& condition);
    // Writes bytes to THR, each after THRE; false if THRE stayed clear.
    bool transmit(const std::string& bytes);
    // Reads RBR while data is ready until `count` bytes came (or the wait ran out).
    std::string receive(size_t count);
    bool carrier();
    // What the peer on fd reads while the machine runs (and idles) meanwhile.
    std::string peerReceives(int fd, size_t count);

    HostClock clock;
    NoIrq irq;
    Uart16550 uart;
    ComLine* line;
};

// The peer's side of a descriptor: writes all, and reads what arrives within a wait.
void peerWrite(int fd, const std::string& bytes);
std::string peerRead(int fd, size_t count, int timeoutMillis = 3000);
// A caller's connection to a port on 127.0.0.1, or -1.
int connectLoopback(uint16_t port);

#endif
