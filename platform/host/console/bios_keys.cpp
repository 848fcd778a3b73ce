#include "platform/host/console/bios_keys.h"

#include "platform/host/console/cp437.h"

namespace {

// Scan codes of the printable characters 20h-7Eh; shifted characters share their key's.
const uint8_t kPrintableScan[0x7F - 0x20] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

enum : uint8_t {
    CHAR_BACKSPACE = 0x08,
    CHAR_TAB = 0x09,
    CHAR_ENTER = 0x0D,
    CHAR_ESC = 0x1B,
    CHAR_DEL = 0x7F,
    CTRL_LETTER_BASE = 0x40
};

// The cursor pad held with Ctrl, then with Alt, as the enhanced keyboard's BIOS codes it;
// 0 where it has no code.
struct CursorKeyCodes {
    uint8_t scan, withCtrl, withAlt;
};
const CursorKeyCodes kCursorKeys[] = {
    {SCAN_HOME, 0x77, 0x97},   {SCAN_UP, 0x8D, 0x98},    {SCAN_PGUP, 0x84, 0x99},
    {SCAN_LEFT, 0x73, 0x9B},   {SCAN_RIGHT, 0x74, 0x9D}, {SCAN_END, 0x75, 0x9F},
    {SCAN_DOWN, 0x91, 0xA0},   {SCAN_PGDN, 0x76, 0xA1},  {SCAN_INSERT, 0x92, 0xA2},
    {SCAN_DELETE, 0x93, 0xA3},
};

KeyStroke stroke(uint8_t scan, uint8_t character) { return KeyStroke{scan, character, false}; }

// The digit row and the two keys after it, held with Alt.
int altDigitRowIndex(uint8_t c) {
    if (c >= '1' && c <= '9') return c - '1';
    switch (c) {
    case '0': return 9;
    case '-': return 10;
    case '=': return 11;
    default: return -1;
    }
}

}  // namespace

KeyStroke keyStrokeForCharacter(uint8_t c) {
    switch (c) {
    case CHAR_BACKSPACE:
    case CHAR_DEL:  // what most terminals send for the Backspace key
        return stroke(SCAN_BACKSPACE, CHAR_BACKSPACE);
    case CHAR_TAB: return stroke(SCAN_TAB, CHAR_TAB);
    case CHAR_ENTER: return stroke(SCAN_ENTER, CHAR_ENTER);
    case CHAR_ESC: return stroke(SCAN_ESC, CHAR_ESC);
    default: break;
    }
    if (c >= 0x01 && c <= 0x1A) return stroke(kPrintableScan[c + CTRL_LETTER_BASE - 0x20], c);
    if (c >= 0x20 && c < 0x7F) return stroke(kPrintableScan[c - 0x20], c);
    return stroke(0, c);
}

bool keyStrokeForTypedCharacter(uint32_t character, KeyStroke* key) {
    if (character < 0x80) {
        *key = keyStrokeForCharacter(static_cast<uint8_t>(character));
        return true;
    }
    int c = cp437::fromUnicode(character);
    if (c < 0) return false;
    *key = keyStrokeForCharacter(static_cast<uint8_t>(c));
    return true;
}

KeyStroke keyStrokeForFunctionKey(int n, FunctionShift shift) {
    if (n < 1 || n > 10) return stroke(0, 0);
    uint8_t first = SCAN_F1;
    switch (shift) {
    case FunctionShift::None: break;
    case FunctionShift::Shift: first = SCAN_SHIFT_F1; break;
    case FunctionShift::Ctrl: first = SCAN_CTRL_F1; break;
    case FunctionShift::Alt: first = SCAN_ALT_F1; break;
    }
    return stroke(static_cast<uint8_t>(first + n - 1), 0);
}

KeyStroke keyStrokeForScan(uint8_t scan) { return stroke(scan, 0); }

bool keyStrokeForCursorKey(uint8_t scan, FunctionShift shift, KeyStroke* key) {
    for (const CursorKeyCodes& codes : kCursorKeys) {
        if (codes.scan != scan) continue;
        uint8_t code = shift == FunctionShift::Ctrl  ? codes.withCtrl
                       : shift == FunctionShift::Alt ? codes.withAlt
                                                     : scan;
        *key = stroke(code, 0);
        return true;
    }
    return false;
}

bool keyStrokeForAltCharacter(uint8_t c, KeyStroke* key) {
    int digit = altDigitRowIndex(c);
    if (digit >= 0) {
        *key = stroke(static_cast<uint8_t>(SCAN_ALT_1 + digit), 0);
        return true;
    }
    if (c <= 0x20 || c >= 0x7F) return false;
    *key = stroke(kPrintableScan[c - 0x20], 0);
    return true;
}
