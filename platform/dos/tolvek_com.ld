/* TOLVEK.COM: one segment, loaded at 100h after the PSP. Code, read-only data and data are
   in the file; the BSS, the heap and the stack follow them in memory up to the segment's
   end. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

STACK_BYTES = 8192;

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.text.start)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : {
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array .ctors))
        __init_array_end = .;
        *(.data .data.*)
    }
    __file_end = .;
    .bss (NOLOAD) : { __bss_start = .; *(.bss .bss.* COMMON) . = ALIGN(16); __bss_end = .; }
    __heap_start = __bss_end;
    __stack_top = 0x10000 - 16;
    __heap_end = 0x10000 - STACK_BYTES;
    /* The budget: the program allocates about 5.3 KB (the receive ring and the text file's
       buffer); 8 KB of heap keep room for a larger ring. */
    ASSERT(__heap_start + 8192 <= __heap_end, "TOLVEK.COM leaves less than 8 KB of heap")
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors) }
}
