// Keys as the PC keyboard BIOS queues them: (scan code, character) pairs of the US layout.
#ifndef TOLVEK_HOST_BIOS_KEYS_H
#define TOLVEK_HOST_BIOS_KEYS_H

#include <stdint.h>

#include "platform/host/console/console_backend.h"

// Scan codes of the keys without a character code.
enum : uint8_t {
    SCAN_ESC = 0x01,
    SCAN_BACKSPACE = 0x0E,
    SCAN_TAB = 0x0F,
    SCAN_ENTER = 0x1C,
    SCAN_SPACE = 0x39,
    SCAN_F1 = 0x3B,  // F1-F10 follow in order up to 44h
    SCAN_HOME = 0x47,
    SCAN_UP = 0x48,
    SCAN_PGUP = 0x49,
    SCAN_LEFT = 0x4B,
    SCAN_RIGHT = 0x4D,
    SCAN_END = 0x4F,
    SCAN_DOWN = 0x50,
    SCAN_PGDN = 0x51,
    SCAN_INSERT = 0x52,
    SCAN_DELETE = 0x53,
    SCAN_SHIFT_F1 = 0x54,  // Shift-F1 to Shift-F10: 54h-5Dh
    SCAN_CTRL_F1 = 0x5E,   // Ctrl-F1 to Ctrl-F10: 5Eh-67h
    SCAN_CTRL_F10 = 0x67,
    SCAN_ALT_F1 = 0x68,  // Alt-F1 to Alt-F10: 68h-71h
    SCAN_ALT_1 = 0x78,   // Alt-1 to Alt-9, Alt-0: 78h-81h, then Alt-- 82h and Alt-= 83h
};

// The keystroke that types character c (ASCII, control codes as their Ctrl letter; other
// bytes with scan code 0, as the BIOS gives Alt-keypad characters).
KeyStroke keyStrokeForCharacter(uint8_t c);

// A typed character (Unicode): ASCII and control codes as their keys, other characters as
// their code page 437 byte. False when code page 437 has no such character.
bool keyStrokeForTypedCharacter(uint32_t character, KeyStroke* key);

// A key with no character: function key n (1-10) plain, with Shift, Ctrl or Alt.
enum class FunctionShift { None, Shift, Ctrl, Alt };
KeyStroke keyStrokeForFunctionKey(int n, FunctionShift shift);
KeyStroke keyStrokeForScan(uint8_t scan);

// A cursor-pad key (SCAN_HOME ... SCAN_DELETE) held with Ctrl or Alt, as the enhanced
// keyboard's BIOS gives it: a scan code of its own and no character. Shift leaves the key as
// it is. False for a combination the BIOS has no code for.
bool keyStrokeForCursorKey(uint8_t scan, FunctionShift shift, KeyStroke* key);
// The key of an ASCII character held with Alt: the key's scan code and no character (the
// digit row and - = have codes of their own). False for a character of no key.
bool keyStrokeForAltCharacter(uint8_t c, KeyStroke* key);

#endif
