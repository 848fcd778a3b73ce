// A remote port opened inside a run by session start's own openCallerPort: the caller's port
// and rate in SessionInfo, the configuration's IRQ and base. No drop file, no status lines; a
// port that does not open and a lost carrier end the run through the session's one way out.
#ifndef TOLVEK_TESTS_UNIT_SERIAL_SERIAL_FIXTURE_H
#define TOLVEK_TESTS_UNIT_SERIAL_SERIAL_FIXTURE_H

#include <stdint.h>

#include <stdio.h>

#include <ostream>
#include <string>
#include <vector>

#include "gate/gate_config.h"
#include "platform/pc.h"
#include "platform/testing/test_machine.h"
#include "serial/com_port.h"
#include "serial/rx_ring.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "term/delays.h"

enum : uint16_t { RING_SIZE = 1200 };

struct PortChoice {
    int16_t comIndex = 1;  // COM2
    uint16_t rate = 2400;
    int16_t irq = 4;       // configuration line 4, for COM3 and COM4
    int16_t base = 0x3E8;  // configuration line 5
};

inline void prepareRemote(const PortChoice& p) {
    SessionInfo.comIndex = p.comIndex;
    SessionInfo.portRate = p.rate;
    localMode = 0;
    savedVideoVector = pcGetVector(0x10);
}

inline void openPort(const PortChoice& p = PortChoice()) {
    prepareRemote(p);
    GateConfig.comIrq = p.irq;
    GateConfig.comBase = (uint16_t)p.base;
    openCallerPort();
}

// Lets the machine move what the caller typed into the UART and through the interrupt.
inline void letCallerBytesArrive(TestLine& line) {
    for (int i = 0; i < 400 && line.pendingInput() > 0; i++) delayTicks(1);
    delayTicks(2);
}

inline std::string drainRing() {
    std::string out;
    for (int16_t c = comGetByte(); c >= 0; c = comGetByte()) out += (char)c;
    return out;
}

// The port writes made since `from`, to the UART at base and the 8259's two ports.
inline std::vector<PortWrite> uartAndPicWrites(const TestMachine& m, size_t from, uint16_t base) {
    std::vector<PortWrite> out;
    const std::vector<PortWrite>& all = m.portWrites();
    for (size_t i = from; i < all.size(); i++) {
        uint16_t port = all[i].port;
        if ((port >= base && port <= base + 7) || port == 0x20 || port == 0x21)
            out.push_back(all[i]);
    }
    return out;
}

inline bool operator==(const PortWrite& a, const PortWrite& b) {
    return a.port == b.port && a.value == b.value;
}

inline std::ostream& operator<<(std::ostream& os, const PortWrite& w) {
    char text[24];
    snprintf(text, sizeof text, "%03Xh<-%02Xh", w.port, w.value);
    return os << text;
}

#endif
