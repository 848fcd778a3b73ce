# The .COM's entry at 100h. DOS hands the program every free paragraph; the block is cut
# to the one 64 KB segment the program lives in, so that the DOS shell has room to run.
# Then the stack goes to the segment's top with the upper half of ESP clear (the compiler
# addresses the stack through ESP), the BSS is cleared and the C++ start-up takes over.
        .code16
        .section .text.start, "ax"
        .globl _start
_start:
        cld
        movw    %cs, %ax
        movw    %ax, %ds
        movw    %ax, %es
        movl    $__stack_top, %esp
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movb    $0x4a, %ah              # resize memory block ES = PSP
        movw    $0x1000, %bx            # 64 KB
        int     $0x21
        sbbl    %eax, %eax              # -1 when DOS could not give 64 KB
        pushl   %eax
        calll   dosStart                # never returns
        hlt

        .section .note.GNU-stack, "", @progbits
