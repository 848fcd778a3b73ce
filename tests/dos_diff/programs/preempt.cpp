// PREEMPT.COM FROM TO TAKE-FROM TAKE-TO PROGRAM [ARGUMENTS]: runs PROGRAM and holds it up,
// as a long interrupt (a TSR, a slow disk) would, at one instruction, whenever it gets there
// with interrupts on. Ends with PROGRAM's exit code.
//
// FROM..TO (hex, TO excluded) is a routine of PROGRAM, TAKE-FROM..TAKE-TO a stretch inside
// it that must not be interrupted. The first timer tick that finds PROGRAM running (the
// routine's first four bytes, as its file holds them, are where the tick interrupted)
// puts a breakpoint on the stretch's first instruction. At the breakpoint the instruction
// is put back and run under one step, which sets the breakpoint again. When interrupts were
// on there (a device's interrupt could have come), the program is first held for HOLD_MS
// with interrupts on, so that every device interrupt due meanwhile is served inside the
// stretch; when they were masked it goes on at once. The timer runs fast so that a hold can
// be timed; the BIOS tick still comes 18.2 times a second.
//
// At the end HITS.TXT holds three counts: the times the program reached the stretch, the
// times it did so with interrupts masked, and the holds.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/dos/dos_exec.h"
#include "platform/dos/program_main.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"
#include "tests/dos_diff/programs/command_tail.h"

// What the hooks read and write, in the helper's own segment (reached through CS: a hook
// is entered with the interrupted program's DS).
extern "C" {
extern uint16_t hookRoutineFrom, hookRoutineTo, hookTakeFrom, hookTakeTo;
extern uint16_t hookDivisor, hookHoldTicks;
extern uint16_t hookTakes, hookMaskedTakes, hookHolds;
extern uint16_t hookBiosOffset, hookBiosSegment, hookSignature[2];
void preemptTimerHook(void);
void preemptStepHook(void);
void preemptBreakHook(void);
}

// The hooks find the interrupted IP, CS and FLAGS at 4, 6 and 8 above BP.
//
// The timer hook: every tick adds the divisor to a 16-bit sum; a carry is a BIOS tick,
// served by the BIOS's own handler (which ends the interrupt), else the hook ends it.
asm(R"(
        .code16
        .set    MAX_HOLDS, 3            # enough to show a fault, and a faulty run stays short
        .section .text.preempt,"ax",@progbits
        .globl  preemptTimerHook, preemptStepHook, preemptBreakHook
# Timer: keeps the BIOS tick, and sets the breakpoint the first time it finds PROGRAM.
preemptTimerHook:
        pushw   %ax
        pushw   %bp
        movw    %sp, %bp
        incw    %cs:fastTicks
        cmpw    $0, %cs:patchedSegment
        jne     1f
        pushw   %ds
        pushw   %si
        movw    6(%bp), %ax
        movw    %ax, %ds
        movw    %cs:hookRoutineFrom, %si
        movw    (%si), %ax
        cmpw    %cs:hookSignature, %ax
        jne     6f
        movw    2(%si), %ax
        cmpw    %cs:hookSignature+2, %ax
        jne     6f
        movw    %ds, %cs:patchedSegment
        movw    %cs:hookTakeFrom, %si
        movb    (%si), %al
        movb    %al, %cs:savedByte
        movb    $0xCC, (%si)
6:      popw    %si
        popw    %ds
1:      movw    %cs:hookDivisor, %ax
        addw    %ax, %cs:tickSum
        jnc     2f
        pushfw
        lcallw  *%cs:hookBiosOffset
        jmp     3f
2:      movb    $0x20, %al
        outb    %al, $0x20
3:      popw    %bp
        popw    %ax
        iretw

# INT 3 at the take: the byte goes back, the instruction runs again under one step (which
# sets the breakpoint again), and with IF set the program is held.
preemptBreakHook:
        pushw   %ax
        pushw   %bp
        movw    %sp, %bp
        movw    6(%bp), %ax
        cmpw    %cs:patchedSegment, %ax
        jne     4f
        movw    4(%bp), %ax
        decw    %ax
        cmpw    %cs:hookTakeFrom, %ax
        jne     4f
        movw    %ax, 4(%bp)
        call    restoreByte
        orw     $0x0100, 8(%bp)
        incw    %cs:hookTakes
        testw   $0x0200, 8(%bp)
        jz      masked
        cmpw    $MAX_HOLDS, %cs:hookHolds
        jb      hold
4:      popw    %bp
        popw    %ax
        iretw
masked:
        incw    %cs:hookMaskedTakes
        jmp     4b
hold:
        incw    %cs:hookHolds
        movw    %cs:fastTicks, %ax
        movw    %ax, %cs:holdStart
        sti
5:      movw    %cs:fastTicks, %ax
        subw    %cs:holdStart, %ax
        cmpw    %cs:hookHoldTicks, %ax
        jb      5b
        cli
        jmp     4b

# The step after the take's first instruction: the breakpoint goes in again.
preemptStepHook:
        pushw   %ax
        pushw   %bp
        movw    %sp, %bp
        andw    $0xFEFF, 8(%bp)
        pushw   %ds
        pushw   %si
        movw    %cs:patchedSegment, %ds
        movw    %cs:hookTakeFrom, %si
        movb    $0xCC, (%si)
        popw    %si
        popw    %ds
        popw    %bp
        popw    %ax
        iretw

restoreByte:
        pushw   %ds
        pushw   %si
        movw    %cs:patchedSegment, %ds
        movw    %cs:hookTakeFrom, %si
        movb    %cs:savedByte, %al
        movb    %al, (%si)
        popw    %si
        popw    %ds
        ret

        .data
        .globl  hookRoutineFrom, hookRoutineTo, hookTakeFrom, hookTakeTo
        .globl  hookDivisor, hookHoldTicks
        .globl  hookTakes, hookMaskedTakes, hookHolds
        .globl  hookBiosOffset, hookBiosSegment, hookSignature
hookRoutineFrom:  .word 0
hookRoutineTo:    .word 0
hookTakeFrom:     .word 0
hookTakeTo:       .word 0
hookDivisor:      .word 0
hookHoldTicks:    .word 0
hookTakes: .word 0
hookMaskedTakes:  .word 0
hookHolds:        .word 0
hookBiosOffset:   .word 0
hookBiosSegment:  .word 0
hookSignature:    .word 0, 0
fastTicks:        .word 0
tickSum:          .word 0
holdStart:        .word 0
patchedSegment:   .word 0
savedByte:        .byte 0
        .text
        .code16gcc
)");

namespace {
enum : uint8_t {
    STEP_INT = 0x01,
    BREAK_INT = 0x03,
    TIMER_INT = 0x08,
    PIT_CHANNEL0 = 0x40,
    PIT_COMMAND = 0x43,
    PIT_MODE3 = 0x36
};
// About 1,000 ticks a second. A hold of 1.5 s outlasts a flood of a few thousand bytes at
// 38400 bit/s.
enum : uint16_t { DIVISOR = 1193, HOLD_MS = 1500 };
const uint32_t PIT_HZ = 1193182;

void setTimerDivisor(uint16_t divisor) {
    pcDisable();
    pcOut(PIT_COMMAND, PIT_MODE3);
    pcOut(PIT_CHANNEL0, (uint8_t)(divisor & 0xFF));
    pcOut(PIT_CHANNEL0, (uint8_t)(divisor >> 8));
    pcEnable();
}

void fail(const char* why) {
    dosDirectOutString("PREEMPT: ");
    dosDirectOutString(why);
    dosDirectOutString("\r\n");
    dosExit(255);
}

// The routine's first four bytes, as PROGRAM's file holds them (a .COM loads at 100h).
bool readSignature(const char* program, uint16_t offset) {
    DosFile* f = dosFopen(program, "rb");
    if (!f) return false;
    uint8_t bytes[4];
    int got = 0;
    for (int at = 0x100; at < offset + 4; at++) {
        int c = dosFgetc(f);
        if (c < 0) break;
        if (at >= offset) bytes[got++] = (uint8_t)c;
    }
    dosFclose(f);
    hookSignature[0] = (uint16_t)(bytes[0] | bytes[1] << 8);
    hookSignature[1] = (uint16_t)(bytes[2] | bytes[3] << 8);
    return got == 4;
}

void writeCounts() {
    char text[32];
    snprintf(text, sizeof text, "%u %u %u\r\n", hookTakes, hookMaskedTakes, hookHolds);
    DosFile* f = dosFopen("HITS.TXT", "wb");
    if (!f) return;
    dosFputs(text, f);
    dosFclose(f);
}
}  // namespace

void dosProgramMain(int argc, char** argv) {
    if (argc < 6) fail("usage: PREEMPT FROM TO TAKE-FROM TAKE-TO PROGRAM [ARGUMENTS]");
    hookRoutineFrom = (uint16_t)strtol(argv[1], nullptr, 16);
    hookRoutineTo = (uint16_t)strtol(argv[2], nullptr, 16);
    hookTakeFrom = (uint16_t)strtol(argv[3], nullptr, 16);
    hookTakeTo = (uint16_t)strtol(argv[4], nullptr, 16);
    if (!readSignature(argv[5], hookRoutineFrom)) fail("cannot read the program");
    hookDivisor = DIVISOR;
    hookHoldTicks = (uint16_t)(PIT_HZ / DIVISOR * HOLD_MS / 1000);
    char arguments[120];
    joinArguments(argc, argv, 6, arguments, sizeof arguments);
    FarPtr breakpoint = pcGetVector(BREAK_INT);
    pcSetVector(BREAK_INT, FarPtr{programSegment(), (uint16_t)(uintptr_t)&preemptBreakHook});
    FarPtr step = pcGetVector(STEP_INT);
    pcSetVector(STEP_INT, FarPtr{programSegment(), (uint16_t)(uintptr_t)&preemptStepHook});
    FarPtr bios = pcGetVector(TIMER_INT);
    hookBiosOffset = bios.offset;
    hookBiosSegment = bios.segment;
    pcSetVector(TIMER_INT, FarPtr{programSegment(), (uint16_t)(uintptr_t)&preemptTimerHook});
    setTimerDivisor(DIVISOR);
    int code = dosExec(argv[5], arguments);
    setTimerDivisor(0);  // 65536: the BIOS's own rate
    pcSetVector(TIMER_INT, bios);
    pcSetVector(STEP_INT, step);
    pcSetVector(BREAK_INT, breakpoint);
    writeCounts();
    if (code < 0) fail("cannot run the program");
    dosExit(code);
}
