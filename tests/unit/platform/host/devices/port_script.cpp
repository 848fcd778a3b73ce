/*
 * Drives a UART and its ComLine one register access at a time, on a clock that here moves only in
 * pass(). A port access services the line first, so the chip holds what is due by now; a change at
 * the caller's end is serviced right after it, so the next step sees its effect. run() maps the
 * steps onto these calls in order, and reads and writes take no time.
 */
#include "tests/unit/platform/host/devices/port_script.h"

#include <gtest/gtest.h>

#include <memory>

PortRig::PortRig(bool hasFifo, bool paced, bool bitTime) : uart(kBase, 4, hasFifo, irq, clock) {
    caller.bitTime = bitTime;
    line = new ComLine(uart, std::make_unique<ScriptedLine>(caller), paced, clock,
                       ComLineHooks{[this] { idlePolls++; }, nullptr});
}

// The body runs before the members are destroyed, so the line goes while uart, clock and caller
// still exist.
PortRig::~PortRig() { delete line; }

uint8_t PortRig::inb(uint16_t reg) {
    serviceFully(*line, clock.now());
    return uart.ioRead(kBase + reg);
}

void PortRig::outb(uint16_t reg, uint8_t value) {
    serviceFully(*line, clock.now());
    uart.ioWrite(kBase + reg, value);
}

// Time passes in steps no longer than the next deadline, as the machine's idle loop does.
void PortRig::pass(int64_t micros) {
    int64_t end = clock.now() + micros;
    while (clock.now() < end) {
        int64_t next = line->nextDeadline();
        // From 1000 to 1500 with a deadline at 1200, the clock stops at 1200 and then 1500. A
        // deadline not in the future goes straight to the end, so the loop cannot stall.
        clock.set(next > clock.now() && next < end ? next : end);
        serviceFully(*line, clock.now());
    }
}

void PortRig::run(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); i++) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        switch (s.op) {
        case Op::Write: outb(s.reg, uint8_t(s.value)); break;
        case Op::Read: EXPECT_EQ(s.value, inb(s.reg)) << "register " << s.reg; break;
        case Op::ReadMasked: EXPECT_EQ(s.value, inb(s.reg) & s.mask) << "register " << s.reg; break;
        case Op::Pass: pass(s.value); break;
        case Op::Send:
            caller.type(s.bytes);
            serviceFully(*line, clock.now());
            break;
        case Op::Irq:
            serviceFully(*line, clock.now());
            EXPECT_EQ(bool(s.value), irq.level);
            break;
        case Op::Dcd:
            caller.lines.dcd = s.value;
            serviceFully(*line, clock.now());
            break;
        case Op::Ri:
            caller.lines.ri = s.value;
            serviceFully(*line, clock.now());
            break;
        case Op::Room:
            caller.room = size_t(s.value);
            serviceFully(*line, clock.now());
            break;
        }
    }
}
