// platform/pc.h on a real PC: ports, the interrupt flag, the BIOS data area, vectors, INT n,
// and the program's interrupt routines behind the stubs of interrupt_stubs.S.
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

enum : uint16_t { BDA_SEGMENT = 0x0040, ROUTINE_SLOTS = 16 };
enum : uint8_t { DOS_INT = 0x21, DOS_SET_VECTOR = 0x25, DOS_GET_VECTOR = 0x35 };

extern "C" uint16_t interruptStubOffsets[ROUTINE_SLOTS];

namespace {
InterruptRoutine routines[ROUTINE_SLOTS];

// The interrupted code's BP, DS and ES while a routine runs: pcChain passes them on.
FarCallFrame* entryFrame;

struct InterruptFrame {
    REGS regs;
    FarCallFrame entry;
};

FarCallFrame ownFrame() {
    uint16_t cs = programSegment();
    return FarCallFrame{0, cs, cs};
}

uint32_t linear(FarPtr p) { return (uint32_t)p.offset | (uint32_t)p.segment << 16; }
}  // namespace

extern "C" void dosInterruptEntry(uint32_t slot, InterruptFrame* frame) {
    FarCallFrame* outer = entryFrame;
    entryFrame = &frame->entry;
    if (slot < ROUTINE_SLOTS && routines[slot]) routines[slot](&frame->regs);
    entryFrame = outer;
}

FarPtr pcMakeHandler(InterruptRoutine routine) {
    int slot = 0;
    while (slot < ROUTINE_SLOTS && routines[slot] && routines[slot] != routine) slot++;
    if (slot == ROUTINE_SLOTS) dosExit(255);  // more routines than stubs: a build fault
    routines[slot] = routine;
    return FarPtr{programSegment(), interruptStubOffsets[slot]};
}

void dosCallEs(union REGS* r, uint16_t* es) {
    FarCallFrame frame = ownFrame();
    if (es) frame.es = *es;
    farCall(r,
            (uint32_t)farPeekWord(0, DOS_INT * 4) | (uint32_t)farPeekWord(0, DOS_INT * 4 + 2) << 16,
            &frame);
    if (es) *es = frame.es;
}

void dosCall(union REGS* r) { dosCallEs(r, nullptr); }

FarPtr pcGetVector(uint8_t vector) {
    REGS r = {};
    r.h.ah = DOS_GET_VECTOR;
    r.h.al = vector;
    uint16_t es = 0;
    dosCallEs(&r, &es);
    return FarPtr{es, r.x.bx};
}

// DS:DX is the new vector: the call goes out with DS set to the handler's segment.
void pcSetVector(uint8_t vector, FarPtr handler) {
    REGS r = {};
    r.h.ah = DOS_SET_VECTOR;
    r.h.al = vector;
    r.x.dx = handler.offset;
    FarCallFrame frame = ownFrame();
    frame.ds = handler.segment;
    farCall(&r, linear(FarPtr{farPeekWord(0, DOS_INT * 4 + 2), farPeekWord(0, DOS_INT * 4)}),
            &frame);
}

void pcInt(uint8_t vector, union REGS* r) {
    FarCallFrame frame = ownFrame();
    FarPtr target{farPeekWord(0, (uint16_t)(vector * 4 + 2)),
                  farPeekWord(0, (uint16_t)(vector * 4))};
    farCall(r, linear(target), &frame);
}

void pcChain(FarPtr handler, union REGS* r) {
    FarCallFrame frame = entryFrame ? *entryFrame : ownFrame();
    farCall(r, linear(handler), &frame);
}

uint8_t pcIn(uint16_t port) {
    uint8_t v;
    asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
    return v;
}

void pcOut(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port));
}

void pcDisable(void) { asm volatile("cli" ::: "memory"); }
void pcEnable(void) { asm volatile("sti" ::: "memory"); }

uint8_t pcPeekBda(uint16_t offset) { return farPeek(BDA_SEGMENT, offset); }
void pcPokeBda(uint16_t offset, uint8_t value) { farPoke(BDA_SEGMENT, offset, value); }
