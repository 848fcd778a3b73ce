// The BIOS's codes for keys held with Shift, Ctrl or Alt, as a console backend that sees
// the modifiers (the Windows console) hands them to the keyboard BIOS.
#include <gtest/gtest.h>

#include "platform/host/console/bios_keys.h"

namespace {

// Checks the translation of keys and characters into the scan code and character pair that the
// keyboard BIOS returns. Each helper below calls one conversion function and packs its result
// together with the expected pair into a Coded, and expectCodes compares whole lists of them. Keys
// that a conversion must refuse are checked directly, by its false result.
struct Coded {
    const char* name;
    // What the conversion returned: false means it has no code for the key.
    bool known;
    KeyStroke key;
    // The expected pair, while key holds the pair actually produced.
    uint8_t scan, character;
};

void expectCodes(const std::vector<Coded>& cases) {
    for (const Coded& c : cases) {
        EXPECT_TRUE(c.known) << c.name;
        EXPECT_EQ(c.key.scan, c.scan) << c.name;
        EXPECT_EQ(c.key.character, c.character) << c.name;
        // Holds even for a typed Ctrl-C, which must arrive as an ordinary key with character 03h.
        EXPECT_FALSE(c.key.ctrlBreak) << c.name;
    }
}

Coded cursor(const char* name, uint8_t scan, FunctionShift shift, uint8_t expectedScan) {
    // The expected character is 0: such keys are told apart by their scan code alone.
    Coded c{name, false, {}, expectedScan, 0};
    c.known = keyStrokeForCursorKey(scan, shift, &c.key);
    return c;
}

Coded alt(const char* name, uint8_t character, uint8_t expectedScan) {
    Coded c{name, false, {}, expectedScan, 0};
    c.known = keyStrokeForAltCharacter(character, &c.key);
    return c;
}

Coded typed(const char* name, uint32_t unicode, uint8_t scan, uint8_t character) {
    Coded c{name, false, {}, scan, character};
    c.known = keyStrokeForTypedCharacter(unicode, &c.key);
    return c;
}

Coded function(const char* name, int n, FunctionShift shift, uint8_t scan) {
    // This conversion returns the keystroke itself and cannot refuse, so known is simply true.
    return Coded{name, true, keyStrokeForFunctionKey(n, shift), scan, 0};
}

TEST(BiosKeys, FunctionKeysWithEachShift) {
    // Each shift state has ten consecutive codes: F10 is 3Bh + 9 = 44h, and Alt-F10 is 68h + 9 =
    // 71h.
    expectCodes({function("F1", 1, FunctionShift::None, 0x3B),
                 function("F10", 10, FunctionShift::None, 0x44),
                 function("Shift-F1", 1, FunctionShift::Shift, 0x54),
                 function("Ctrl-F5", 5, FunctionShift::Ctrl, 0x62),
                 function("Alt-F1", 1, FunctionShift::Alt, 0x68),
                 function("Alt-F10", 10, FunctionShift::Alt, 0x71)});
}

TEST(BiosKeys, CursorPadWithCtrlAndAltHasCodesOfItsOwn) {
    // Shift leaves the plain code unchanged, while the Ctrl codes follow no common offset:
    // Ctrl-PgDn is 76h but Ctrl-PgUp 84h.
    expectCodes({cursor("Home", SCAN_HOME, FunctionShift::None, 0x47),
                 cursor("Shift-End", SCAN_END, FunctionShift::Shift, 0x4F),
                 cursor("Ctrl-Home", SCAN_HOME, FunctionShift::Ctrl, 0x77),
                 cursor("Ctrl-Left", SCAN_LEFT, FunctionShift::Ctrl, 0x73),
                 cursor("Ctrl-Right", SCAN_RIGHT, FunctionShift::Ctrl, 0x74),
                 cursor("Ctrl-End", SCAN_END, FunctionShift::Ctrl, 0x75),
                 cursor("Ctrl-PgDn", SCAN_PGDN, FunctionShift::Ctrl, 0x76),
                 cursor("Ctrl-PgUp", SCAN_PGUP, FunctionShift::Ctrl, 0x84),
                 cursor("Ctrl-Up", SCAN_UP, FunctionShift::Ctrl, 0x8D),
                 cursor("Ctrl-Del", SCAN_DELETE, FunctionShift::Ctrl, 0x93),
                 cursor("Alt-Up", SCAN_UP, FunctionShift::Alt, 0x98),
                 cursor("Alt-End", SCAN_END, FunctionShift::Alt, 0x9F),
                 cursor("Alt-Ins", SCAN_INSERT, FunctionShift::Alt, 0xA2)});
    KeyStroke key;
    // A function key's scan code is refused here, since those keys have their own conversion.
    EXPECT_FALSE(keyStrokeForCursorKey(SCAN_F1, FunctionShift::Ctrl, &key));
}

TEST(BiosKeys, AltWithACharacterIsItsKeyWithoutTheCharacter) {
    // Upper and lower case give the same key. The digits count up from 78h in keyboard order, so 9
    // is 78h + 8 = 80h and 0 comes after it as 81h; letters and the bracket keep the scan code of
    // their key.
    expectCodes({alt("Alt-X", 'x', 0x2D), alt("Alt-Shift-X", 'X', 0x2D), alt("Alt-A", 'a', 0x1E),
                 alt("Alt-1", '1', 0x78), alt("Alt-9", '9', 0x80), alt("Alt-0", '0', 0x81),
                 alt("Alt--", '-', 0x82), alt("Alt-=", '=', 0x83), alt("Alt-[", '[', 0x1A)});
    KeyStroke key;
    EXPECT_FALSE(keyStrokeForAltCharacter(' ', &key));   // Alt-Space: the plain space
    EXPECT_FALSE(keyStrokeForAltCharacter('\r', &key));  // Alt-Enter: the plain Enter
}

TEST(BiosKeys, TypedCharactersAsTheirKeysOrTheirCodePage437Byte) {
    // 7Fh, which many terminals send for Backspace, becomes the BIOS's 08h with scan code 0Eh.
    // Characters without a key of their own, such as the e acute, get scan code 0 and their code
    // page 437 byte.
    expectCodes({typed("a", 'a', 0x1E, 'a'), typed("Ctrl-C", 0x03, 0x2E, 0x03),
                 typed("Enter", '\r', 0x1C, 0x0D), typed("Backspace", 0x7F, 0x0E, 0x08),
                 typed("e acute", 0x00E9, 0x00, 0x82), typed("pound", 0x00A3, 0x00, 0x9C)});
    KeyStroke key;
    EXPECT_FALSE(keyStrokeForTypedCharacter(0x20AC, &key));  // the euro sign: not in 437
}

}  // namespace
