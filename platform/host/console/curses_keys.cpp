/*
 * Maps ncurses key codes to BIOS keystrokes, trying the function keys first and then a table of
 * cursor and editing keys. The scan codes and characters come from bios_keys; a code that neither
 * step knows returns false and leaves *key unwritten.
 */
#include "platform/host/console/curses_keys.h"

#include <curses.h>

#include "platform/host/console/bios_keys.h"

namespace {

// ncurses numbers the shifted function keys after the twelve plain ones: Shift-Fn is
// F(n + 12) and Ctrl-Fn is F(n + 24), as xterm-style terminals send them.
enum { FKEYS_PER_SHIFT = 12 };

bool functionKey(int code, KeyStroke* key) {
    // KEY_F(15) matches at n = 3 as 3 + 12, so it becomes Shift-F3, scan code 56h. Plain F11 and
    // F12 match no n and end as false.
    for (int n = 1; n <= 10; n++) {
        if (code == KEY_F(n)) *key = keyStrokeForFunctionKey(n, FunctionShift::None);
        else if (code == KEY_F(n + FKEYS_PER_SHIFT))
            *key = keyStrokeForFunctionKey(n, FunctionShift::Shift);
        else if (code == KEY_F(n + 2 * FKEYS_PER_SHIFT))
            *key = keyStrokeForFunctionKey(n, FunctionShift::Ctrl);
        else continue;
        return true;
    }
    return false;
}

}  // namespace

bool keyStrokeForCursesKey(int code, KeyStroke* key) {
    if (functionKey(code, key)) return true;
    switch (code) {
    case KEY_HOME:
    // A1, A3, C1 and C3 are the corners of the keypad, which carry Home, PgUp, End and PgDn.
    case KEY_A1:
    case KEY_FIND: *key = keyStrokeForScan(SCAN_HOME); return true;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT: *key = keyStrokeForScan(SCAN_END); return true;
    case KEY_PPAGE:
    case KEY_A3: *key = keyStrokeForScan(SCAN_PGUP); return true;
    case KEY_NPAGE:
    case KEY_C3: *key = keyStrokeForScan(SCAN_PGDN); return true;
    case KEY_UP: *key = keyStrokeForScan(SCAN_UP); return true;
    case KEY_DOWN: *key = keyStrokeForScan(SCAN_DOWN); return true;
    case KEY_LEFT: *key = keyStrokeForScan(SCAN_LEFT); return true;
    case KEY_RIGHT: *key = keyStrokeForScan(SCAN_RIGHT); return true;
    case KEY_IC: *key = keyStrokeForScan(SCAN_INSERT); return true;
    case KEY_DC: *key = keyStrokeForScan(SCAN_DELETE); return true;
    case KEY_BTAB: *key = keyStrokeForScan(SCAN_TAB); return true;  // Shift-Tab: 0Fh, no character
    // Backspace and Enter go by character, because keyStrokeForScan would leave the character 0.
    case KEY_BACKSPACE: *key = keyStrokeForCharacter('\b'); return true;
    case KEY_ENTER: *key = keyStrokeForCharacter('\r'); return true;
    default: return false;
    }
}
