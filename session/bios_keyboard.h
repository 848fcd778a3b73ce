// The keyboard BIOS calls (interrupt 16h) and the scan codes the program acts on.
#ifndef TOLVEK_SESSION_BIOS_KEYBOARD_H
#define TOLVEK_SESSION_BIOS_KEYBOARD_H

#include <stdint.h>

enum : uint8_t {
    KEYBOARD_INT = 0x16,
    KEYBOARD_READ = 0x00,
    KEYBOARD_STATUS = 0x01,
    SCAN_F1 = 0x3B,
    SCAN_F10 = 0x44,
    SCAN_HOME = 0x47,
    SCAN_PGUP = 0x49,
    SCAN_END = 0x4F,
    SCAN_PGDN = 0x51,
};

// A key waits in the BIOS buffer: 1 and its character and scan code, which stay there.
int keyboardPeek(uint8_t* character, uint8_t* scan);

#endif
