// The interrupt vector table and INT dispatch: the bottom layer of the machine. Vectors hold
// far addresses; each address the table hands out stands for one routine (a program's
// interrupt routine or a built-in BIOS/DOS handler). The BIOS, DOS and the console driver
// call INT n through here, so a routine installed on a vector sees their calls too.
#ifndef TOLVEK_HOST_VECTOR_TABLE_H
#define TOLVEK_HOST_VECTOR_TABLE_H

#include <stdint.h>

#include <functional>
#include <vector>

#include "platform/pc.h"

// A built-in handler: a plain function and what it works on, called without std::function
// since INT 10h and INT 21h are entered for every character shown.
typedef void (*BuiltinBody)(void* context, REGS* r);

class VectorTable {
public:
    // Built-in handlers live in the BIOS segment; the program's routines in a segment of
    // their own, one offset per routine.
    static const uint16_t kBiosSegment = 0xF000;
    static const uint16_t kProgramSegment = 0x1000;
    static const uint16_t kDummyIretOffset = 0xFF53;  // where the PC BIOS keeps its bare IRET

    VectorTable();  // every vector holds the bare IRET

    FarPtr addressOf(InterruptRoutine routine);  // the same routine, the same address
    FarPtr addBuiltin(BuiltinBody body, void* context);
    // A member function of an object as a built-in handler.
    template <typename T, void (T::*Handle)(REGS*)> FarPtr addBuiltin(T* object) {
        return addBuiltin([](void* o, REGS* r) { (static_cast<T*>(o)->*Handle)(r); }, object);
    }
    FarPtr dummyIret() const { return FarPtr{kBiosSegment, kDummyIretOffset}; }

    FarPtr get(uint8_t vector) const { return vectors_[vector]; }
    void set(uint8_t vector, FarPtr handler) { vectors_[vector] = handler; }

    // INT n: reports the call to the observer, then enters whatever vector n holds.
    void call(uint8_t vector, REGS* r);
    // Enters the routine at an address. An address that no routine stands at returns at
    // once, as a vector pointing at an IRET would.
    void enter(FarPtr handler, REGS* r);

    // Sees every INT n with the registers on entry (the test machine's trace).
    void setCallObserver(std::function<void(uint8_t, const REGS&)> observer) {
        observer_ = std::move(observer);
    }

private:
    struct Builtin {
        BuiltinBody body;
        void* context;
    };
    FarPtr vectors_[256];
    std::vector<InterruptRoutine> programRoutines_;
    std::vector<Builtin> builtins_;
    std::function<void(uint8_t, const REGS&)> observer_;
};

// Carry and zero as a handler leaves them: both the cflag word and the FLAGS image.
void setCarry(REGS* r, bool on);
void setZero(REGS* r, bool on);

#endif
