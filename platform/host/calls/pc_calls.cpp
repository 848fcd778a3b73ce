// platform/pc.h: registers, vectors, ports, the interrupt flag and the BIOS data area, on
// the current machine. Every call is a safe point.
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

FarPtr pcMakeHandler(InterruptRoutine routine) { return machine().vectors().addressOf(routine); }

FarPtr pcGetVector(uint8_t vector) {
    machine().safePoint();
    return machine().vectors().get(vector);
}

void pcSetVector(uint8_t vector, FarPtr handler) {
    machine().safePoint();
    machine().vectors().set(vector, handler);
}

void pcInt(uint8_t vector, union REGS* r) { machine().interrupt(vector, r); }

void pcChain(FarPtr handler, union REGS* r) { machine().vectors().enter(handler, r); }

uint8_t pcIn(uint16_t port) { return machine().portRead(port); }

void pcOut(uint16_t port, uint8_t value) { machine().portWrite(port, value); }

void pcDisable(void) { machine().setInterruptsEnabled(false); }

void pcEnable(void) { machine().setInterruptsEnabled(true); }

// The tick count is brought up to the clock whenever it is looked at; a program that finds
// the same count again is waiting for time to pass. The byte is taken before that idle
// wait, which would otherwise make the reading a tick late.
uint8_t pcPeekBda(uint16_t offset) {
    Machine& m = machine();
    m.safePoint();
    if (offset < BDA_TICK_COUNT || offset > BDA_MIDNIGHT_FLAG) return m.bda().get(offset);
    m.noteClockLook(Machine::LOOKED_AT_TICKS);
    bool unchanged = m.timer().lookUnchanged();
    uint8_t value = m.bda().get(offset);
    if (unchanged) m.noteIdlePoll();
    return value;
}

void pcPokeBda(uint16_t offset, uint8_t value) {
    machine().safePoint();
    machine().bda().put(offset, value);
}
