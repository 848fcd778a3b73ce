// The few video BIOS calls the status rows and the hook make (interrupt 10h).
#ifndef TOLVEK_SESSION_BIOS_VIDEO_H
#define TOLVEK_SESSION_BIOS_VIDEO_H

#include <stdint.h>

enum : uint8_t {
    VIDEO_INT = 0x10,
    VIDEO_SET_CURSOR_SHAPE = 0x01,
    VIDEO_SET_CURSOR = 0x02,
    VIDEO_GET_CURSOR = 0x03,
    VIDEO_SCROLL_UP = 0x06,
    VIDEO_WRITE_CHAR = 0x0A,  // character only, the cell keeps its attribute
    VIDEO_TELETYPE = 0x0E,
    VIDEO_GET_MODE = 0x0F,
    VIDEO_MODE_MONO = 7,
    ATTR_STATUS = 0x70,  // black on light grey
    ATTR_WINDOW = 0x07,  // light grey on black
    ASCII_LF = 0x0A,
};

enum : uint16_t {
    CURSOR_HIDDEN = 0x2000,  // bit 5 of the start line: no cursor
    CURSOR_MONO = 0x0C0D,    // scan lines 12 to 13
    CURSOR_COLOUR = 0x0607,  // scan lines 6 to 7
};

void videoSetCursor(uint8_t row, uint8_t column);
void videoGetCursor(uint8_t* row, uint8_t* column);  // page 0
// Scrolls rows topRow to bottomRow, full width, up by lines (0 blanks them all) and fills
// with attribute.
void videoScrollUp(uint8_t lines, uint8_t attribute, uint8_t topRow, uint8_t bottomRow);

#endif
