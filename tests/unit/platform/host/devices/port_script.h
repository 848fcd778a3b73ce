// Register-level scripts for the UART: write a port, read a port and expect a value, let
// time pass, have the caller send, watch the IRQ line. The UART sits behind the same
// ComLine as on the machine, with a scripted caller (a ScriptedLine) and a clock the test
// owns.
#ifndef TOLVEK_TESTS_UNIT_PLATFORM_HOST_DEVICES_PORT_SCRIPT_H
#define TOLVEK_TESTS_UNIT_PLATFORM_HOST_DEVICES_PORT_SCRIPT_H

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_line.h"
#include "platform/testing/scripted_line.h"
#include "platform/testing/virtual_clock.h"

struct IrqProbe : IrqLines {
    bool level = false;
    int changes = 0;
    void setIrqLevel(int, bool high) override {
        level = high;
        changes++;
    }
};

enum class Op { Write, Read, ReadMasked, Pass, Send, Irq, Dcd, Ri, Room };
struct Step {
    Op op;
    uint16_t reg;
    int value;
    int mask;
    std::string bytes;
};
inline Step W(uint16_t reg, int value) { return {Op::Write, reg, value, 0xFF, ""}; }
inline Step R(uint16_t reg, int expect) { return {Op::Read, reg, expect, 0xFF, ""}; }
// Only the bits in mask are compared.
inline Step RM(uint16_t reg, int mask, int expect) {
    return {Op::ReadMasked, reg, expect, mask, ""};
}
inline Step PassMicros(int micros) { return {Op::Pass, 0, micros, 0, ""}; }
inline Step CallerSends(const std::string& bytes) { return {Op::Send, 0, 0, 0, bytes}; }
inline Step Irq(bool high) { return {Op::Irq, 0, high, 0, ""}; }
inline Step Carrier(bool on) { return {Op::Dcd, 0, on, 0, ""}; }
inline Step Ring(bool on) { return {Op::Ri, 0, on, 0, ""}; }
inline Step CallerRoom(int bytes) { return {Op::Room, 0, bytes, 0, ""}; }

class PortRig {
public:
    static const uint16_t kBase = 0x3F8;
    // bitTime: the caller is on a real serial port (its bytes come at the wire's rate).
    explicit PortRig(bool hasFifo = true, bool paced = false, bool bitTime = false);
    ~PortRig();

    // Runs the steps; every failed expectation is reported with the step's index.
    void run(const std::vector<Step>& steps);
    uint8_t inb(uint16_t reg);
    void outb(uint16_t reg, uint8_t value);
    void pass(int64_t micros);

    VirtualClock clock{1000000};
    IrqProbe irq;
    int idlePolls = 0;  // reads the UART took for a program waiting on the line
    Uart16550 uart;
    LineScript caller;  // the far end; its room can be limited to show back-pressure
    ComLine* line;
};

#endif
