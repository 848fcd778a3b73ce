// The real-mode machine under the DOS build: far memory, far calls and int 21h.
#ifndef TOLVEK_DOS_REAL_MODE_H
#define TOLVEK_DOS_REAL_MODE_H

#include <stdint.h>

#include "platform/pc.h"

// BP, DS and ES for a far call; ES comes back as the callee left it.
struct FarCallFrame {
    uint16_t bp, ds, es;
};

extern "C" void farCall(union REGS* r, uint32_t target, FarCallFrame* frame);

inline uint16_t programSegment() {
    uint16_t cs;
    asm volatile("movw %%cs, %0" : "=r"(cs));
    return cs;
}

inline uint8_t farPeek(uint16_t segment, uint16_t offset) {
    uint8_t v;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(v)
                 : "r"(segment), "r"((uint32_t)offset)
                 : "memory");
    return v;
}

inline uint16_t farPeekWord(uint16_t segment, uint16_t offset) {
    return (uint16_t)(farPeek(segment, offset) | farPeek(segment, (uint16_t)(offset + 1)) << 8);
}

inline void farPoke(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\tmovb %1, %%fs:(%2)"
                 :
                 : "r"(segment), "q"(value), "r"((uint32_t)offset)
                 : "memory");
}

// int 21h with the program's own DS and ES: registers in, registers out.
void dosCall(union REGS* r);
// The same with ES passed and returned (function 35h returns a vector in ES:BX).
void dosCallEs(union REGS* r, uint16_t* es);

// The program segment prefix: the program's own segment in a .COM.
enum : uint16_t { PSP_ENVIRONMENT = 0x2C, PSP_COMMAND_TAIL = 0x80 };

#endif
