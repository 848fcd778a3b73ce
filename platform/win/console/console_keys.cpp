#include "platform/win/console/console_keys.h"

#include "platform/host/console/bios_keys.h"

namespace {

const DWORD kCtrl = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;
const DWORD kAlt = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;

struct CursorKey {
    WORD virtualKey;
    uint8_t scan;
};
const CursorKey kCursorKeys[] = {
    {VK_HOME, SCAN_HOME},     {VK_UP, SCAN_UP},         {VK_PRIOR, SCAN_PGUP}, {VK_LEFT, SCAN_LEFT},
    {VK_RIGHT, SCAN_RIGHT},   {VK_END, SCAN_END},       {VK_DOWN, SCAN_DOWN},  {VK_NEXT, SCAN_PGDN},
    {VK_INSERT, SCAN_INSERT}, {VK_DELETE, SCAN_DELETE},
};

// Which shift the BIOS codes a key by when several are held: Alt before Ctrl before Shift.
FunctionShift heldShift(DWORD state) {
    if (state & kAlt) return FunctionShift::Alt;
    if (state & kCtrl) return FunctionShift::Ctrl;
    if (state & SHIFT_PRESSED) return FunctionShift::Shift;
    return FunctionShift::None;
}

// Alt held on the keypad types a character by its number, which comes as Alt is let go;
// the keypad's own keys (digits, or with Num Lock off the cursor keys they double as, which
// are not "enhanced" like the separate cursor pad's) type nothing meanwhile, as on a PC.
bool altKeypadEntry(WORD virtualKey, DWORD state) {
    if (!(state & kAlt) || (state & kCtrl)) return false;
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return true;
    if (state & ENHANCED_KEY) return false;
    for (const CursorKey& pad : kCursorKeys)
        if (pad.virtualKey == virtualKey) return true;
    return virtualKey == VK_CLEAR;  // the keypad's 5
}

bool cursorKey(WORD virtualKey, DWORD state, KeyStroke* key) {
    for (const CursorKey& pad : kCursorKeys)
        if (pad.virtualKey == virtualKey)
            return keyStrokeForCursorKey(pad.scan, heldShift(state), key);
    return false;
}

// A character key. Alt alone makes it the key's Alt code; Ctrl with Alt is AltGr on most
// layouts, which types the character it shows.
bool characterKey(wchar_t typed, DWORD state, KeyStroke* key) {
    bool altOnly = (state & kAlt) && !(state & kCtrl);
    if (altOnly && typed < 0x80 && keyStrokeForAltCharacter(static_cast<uint8_t>(typed), key))
        return true;
    return keyStrokeForTypedCharacter(typed, key);
}

}  // namespace

bool keyStrokeForKeyEvent(const KEY_EVENT_RECORD& event, KeyStroke* key) {
    wchar_t typed = event.uChar.UnicodeChar;
    if (!event.bKeyDown) {
        // A character typed as Alt and its number on the keypad arrives as Alt is let go.
        return event.wVirtualKeyCode == VK_MENU && typed != 0 &&
               keyStrokeForTypedCharacter(typed, key);
    }
    WORD virtualKey = event.wVirtualKeyCode;
    DWORD state = event.dwControlKeyState;
    if (virtualKey == VK_CANCEL) {
        *key = KeyStroke{0, 0, true};
        return true;
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
        *key = keyStrokeForFunctionKey(virtualKey - VK_F1 + 1, heldShift(state));
        return true;
    }
    if (altKeypadEntry(virtualKey, state)) return false;
    if (cursorKey(virtualKey, state, key)) return true;
    if (virtualKey == VK_TAB && (state & SHIFT_PRESSED) && !(state & (kCtrl | kAlt))) {
        *key = keyStrokeForScan(SCAN_TAB);  // Shift-Tab: 0Fh without a character
        return true;
    }
    return typed != 0 && characterKey(typed, state, key);
}
