// The text screen and the int 10h functions both platforms speak: the emulated video BIOS
// serves them, and the console driver calls them on either PC.
#ifndef TOLVEK_SHARED_VIDEO_FUNCTIONS_H
#define TOLVEK_SHARED_VIDEO_FUNCTIONS_H

#include <stdint.h>

enum { SCREEN_COLUMNS = 80, SCREEN_ROWS = 25 };

enum : uint8_t {
    VIDEO_INT_VECTOR = 0x10,
    VIDEO_FN_SET_MODE = 0x00,
    VIDEO_FN_CURSOR_SHAPE = 0x01,
    VIDEO_FN_SET_CURSOR = 0x02,
    VIDEO_FN_GET_CURSOR = 0x03,
    VIDEO_FN_SELECT_PAGE = 0x05,
    VIDEO_FN_SCROLL_UP = 0x06,
    VIDEO_FN_SCROLL_DOWN = 0x07,
    VIDEO_FN_READ_CELL = 0x08,
    VIDEO_FN_WRITE_CELL = 0x09,  // character and attribute, CX times, cursor stays
    VIDEO_FN_WRITE_CHAR = 0x0A,  // character only, CX times, cursor stays
    VIDEO_FN_TELETYPE = 0x0E,
    VIDEO_FN_GET_MODE = 0x0F,

    VIDEO_MODE_COLOUR_TEXT = 3,
    VIDEO_MODE_MONO_TEXT = 7,
    VIDEO_MODE_NO_CLEAR = 0x80,  // mode number bit 7: keep the buffer

    VIDEO_DEFAULT_ATTR = 0x07,    // light grey on black
    VIDEO_CURSOR_OFF_BIT = 0x20,  // start-line bit 5 hides the cursor
};

#endif
