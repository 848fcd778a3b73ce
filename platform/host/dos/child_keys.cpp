/*
 * Tries the character first, then the F1-F10 range, then single scan codes; a key that matches
 * nothing gives an empty string, which sendKeys uses up without writing.
 */
#include "platform/host/dos/child_keys.h"

#include "platform/host/console/bios_keys.h"

namespace {

const char kDelete = 0x7F;

}  // namespace

std::string childBytesForKey(uint8_t scan, uint8_t character) {
    if (character != 0) return std::string(1, static_cast<char>(character));
    // F3 is SCAN_F1 + 2 and gives 'M' + 2, so ESC [ O; this needs ten consecutive scan codes.
    if (scan >= SCAN_F1 && scan <= SCAN_F1 + 9) {
        // F1-F10 are ESC [ M to ESC [ V on the ANSI console.
        return std::string("\033[") + static_cast<char>('M' + (scan - SCAN_F1));
    }
    switch (scan) {
    case SCAN_UP: return "\033[A";
    case SCAN_DOWN: return "\033[B";
    case SCAN_RIGHT: return "\033[C";
    case SCAN_LEFT: return "\033[D";
    case SCAN_HOME: return "\033[H";
    case SCAN_END: return "\033[F";
    case SCAN_PGUP: return "\033[I";
    case SCAN_PGDN: return "\033[G";
    case SCAN_INSERT: return "\033[L";
    case SCAN_DELETE: return std::string(1, kDelete);
    case SCAN_TAB: return "\033[Z";  // Shift-Tab
    default: return "";
    }
}
