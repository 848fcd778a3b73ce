# Interrupt entry and far calls of the DOS build.
#
# Each of the program's interrupt routines has a stub that pushes its slot number and
# jumps to one common entry. The stubs' addresses come from a table the assembler fills
# in, so no stub relies on an instruction size. The common entry saves every register,
# moves to a stack in the program's segment when SS is foreign (DOS, the BIOS or a child
# program was interrupted), copies the registers into a REGS record, calls the slot's
# routine, copies the record back, sets CF and ZF in the flags that IRET restores.
#
# farCall enters a far address as INT does (flags pushed, IF cleared) with the registers
# of a REGS record and BP, DS, ES from a frame, and stores what comes back. While it is
# out, an interrupt that comes in on a foreign stack is served below farCall's own frame.
        .code16
        .set    FOREIGN_MARGIN, 32

        .data
        .globl  interruptStubOffsets
interruptStubOffsets:
        .irp    n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
        .word   stub_\n
        .endr

        .balign 4
        .globl  foreignStackTop
foreignStackTop:
        .long   interruptStackEnd           # where a foreign-stack entry sets ESP

        .bss
        .balign 16
interruptStack:
        .space  4096
interruptStackEnd:

        .text
        .irp    n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
stub_\n:
        pushw   $\n
        jmp     interruptCommon
        .endr


# Stack on entry (at SS:SP): slot, IP, CS, FLAGS. After the pushes below, BP addresses:
#   0 gs  2 fs  4 es  6 ds  8 edi 12 esi 16 ebp 20 esp 24 ebx 28 edx 32 ecx 36 eax
#   40 slot  42 ip  44 cs  46 flags
interruptCommon:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        cld
        movw    %sp, %bp
        movw    %ss, %dx
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        cmpw    %ax, %dx
        je      1f
        movw    %ax, %ss
        movl    foreignStackTop, %esp
        jmp     2f
1:      movzwl  %sp, %esp
2:      movw    %dx, %fs
        pushw   %dx                         # entry SS
        # the frame for the routine: ax bx cx dx si di cflag flags bp ds es (ascending)
        pushw   %fs:4(%bp)
        pushw   %fs:6(%bp)
        pushw   %fs:16(%bp)
        pushw   %fs:46(%bp)
        movw    %fs:46(%bp), %ax
        andw    $1, %ax
        pushw   %ax
        pushw   %fs:8(%bp)
        pushw   %fs:12(%bp)
        pushw   %fs:28(%bp)
        pushw   %fs:32(%bp)
        pushw   %fs:24(%bp)
        pushw   %fs:36(%bp)
        movl    %esp, %eax
        movzwl  %fs:40(%bp), %ecx
        pushl   %eax
        pushl   %ecx
        calll   dosInterruptEntry
        addl    $8, %esp
        movw    22(%esp), %fs               # entry SS again (the routine may have run far)
        popw    %ax
        movw    %ax, %fs:36(%bp)
        popw    %ax
        movw    %ax, %fs:24(%bp)
        popw    %ax
        movw    %ax, %fs:32(%bp)
        popw    %ax
        movw    %ax, %fs:28(%bp)
        popw    %ax
        movw    %ax, %fs:12(%bp)
        popw    %ax
        movw    %ax, %fs:8(%bp)
        popw    %cx                         # cflag
        popw    %dx                         # flags
        addl    $6, %esp
        movw    %fs:46(%bp), %ax
        andw    $0xffbe, %ax
        andw    $0x0001, %cx
        orw     %cx, %ax
        andw    $0x0040, %dx
        orw     %dx, %ax
        movw    %ax, %fs:46(%bp)
        popw    %dx                         # entry SS
        cli
        movw    %dx, %ss
        movl    %fs:20(%bp), %esp           # ESP as it was before PUSHAL ...
        subl    $40, %esp                   # ... less what was pushed from there
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        addw    $2, %sp                     # the slot
        iretw

# void farCall(REGS* r, uint32_t target /* offset | segment << 16 */, FarCallFrame* f)
# FarCallFrame: bp, ds, es (words); es is written back.
        .globl  farCall
farCall:
        pushal
        pushw   %ds
        pushw   %es
        pushw   %fs
        pushw   %gs
        pushl   foreignStackTop             # args now at 48 r, 52 target, 56 frame
        leal    -FOREIGN_MARGIN(%esp), %eax
        movl    %eax, foreignStackTop
        movl    48(%esp), %ebx
        movl    56(%esp), %esi
        pushw   4(%esi)                     # es
        pushw   2(%esi)                     # ds
        movw    0(%esi), %bp
        movw    0(%ebx), %ax
        movw    4(%ebx), %cx
        movw    6(%ebx), %dx
        movw    10(%ebx), %di
        movw    8(%ebx), %si
        movw    2(%ebx), %bx
        popw    %ds
        popw    %es                         # target at 52 again
        pushfw
        cli
        lcallw  *%ss:54(%esp)
        pushfw
        pushw   %es
        pushw   %bx
        movw    %ss, %bx
        movw    %bx, %ds
        movl    54(%esp), %ebx              # r
        movl    62(%esp), %esi              # frame
        movw    %ax, 0(%ebx)
        movw    %cx, 4(%ebx)
        movw    %dx, 6(%ebx)
        movw    %si, 8(%ebx)
        movw    %di, 10(%ebx)
        popw    %ax
        movw    %ax, 2(%ebx)
        popw    %ax
        movw    %ax, 4(%esi)
        popw    %ax
        movw    %ax, 14(%ebx)
        andw    $1, %ax
        movw    %ax, 12(%ebx)
        popl    foreignStackTop
        popw    %gs
        popw    %fs
        popw    %es
        popw    %ds
        popal
        cld
        retl

        .section .note.GNU-stack, "", @progbits
