/*
 * Turns routines into far addresses and back again. Each routine is appended to a list, and its
 * index times the spacing gives its offset; enter() divides that offset back into the index.
 * Entries must therefore keep their place for as long as an address is in use, and nothing here
 * removes or reorders them.
 */
#include "platform/host/machine/vector_table.h"

namespace {
const uint16_t kProgramFirstOffset = 0x0100;
const uint16_t kRoutineSpacing = 0x10;  // room for a far jump and padding per routine
const uint16_t kBuiltinFirstOffset = 0xE000;
}  // namespace

VectorTable::VectorTable() {
    for (FarPtr& v : vectors_) v = dummyIret();
}

FarPtr VectorTable::addressOf(InterruptRoutine routine) {
    size_t i = 0;
    while (i < programRoutines_.size() && programRoutines_[i] != routine) i++;
    // A routine not seen before gets the next slot: the first stands at 1000:0100, the third at
    // 1000:0120.
    if (i == programRoutines_.size()) programRoutines_.push_back(routine);
    return FarPtr{kProgramSegment, uint16_t(kProgramFirstOffset + i * kRoutineSpacing)};
}

FarPtr VectorTable::addBuiltin(BuiltinBody body, void* context) {
    // Computed before the push, so that it matches the index the new entry is about to get. There
    // is no search for duplicates: a handler added twice gets two addresses.
    uint16_t offset = uint16_t(kBuiltinFirstOffset + builtins_.size() * kRoutineSpacing);
    builtins_.push_back(Builtin{body, context});
    return FarPtr{kBiosSegment, offset};
}

void VectorTable::call(uint8_t vector, REGS* r) {
    if (observer_) observer_(vector, *r);
    enter(vectors_[vector], r);
}

void VectorTable::enter(FarPtr handler, REGS* r) {
    if (handler.segment == kProgramSegment && handler.offset >= kProgramFirstOffset) {
        size_t i = (handler.offset - kProgramFirstOffset) / kRoutineSpacing;
        // An address inside a slot is no entry point: offset 0125h gives index 2 with remainder 5,
        // and nothing runs.
        if ((handler.offset - kProgramFirstOffset) % kRoutineSpacing == 0 &&
            i < programRoutines_.size())
            programRoutines_[i](r);
        return;
    }
    if (handler.segment != kBiosSegment || handler.offset < kBuiltinFirstOffset) return;
    size_t i = (handler.offset - kBuiltinFirstOffset) / kRoutineSpacing;
    // The bare IRET at FF53h passes the range test above, but its distance 1F53h leaves remainder
    // 3, so it matches no built-in however many are added.
    if ((handler.offset - kBuiltinFirstOffset) % kRoutineSpacing == 0 && i < builtins_.size())
        builtins_[i].body(builtins_[i].context, r);
}

void setCarry(REGS* r, bool on) {
    r->x.cflag = on ? 1 : 0;
    r->x.flags = on ? (r->x.flags | FLAG_CARRY) : (r->x.flags & ~FLAG_CARRY);
}

void setZero(REGS* r, bool on) {
    r->x.flags = on ? (r->x.flags | FLAG_ZERO) : (r->x.flags & ~FLAG_ZERO);
}
