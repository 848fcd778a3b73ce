// What the video BIOS's text buffer looks like from outside: the cells and the cursor, as
// the console backends draw them and the test machine reads them.
#ifndef TOLVEK_HOST_SCREEN_IMAGE_H
#define TOLVEK_HOST_SCREEN_IMAGE_H

#include <stdint.h>

#include "platform/shared/video_functions.h"

// Characters (code page 437) and attributes, row by row, and the cursor as the video BIOS
// has it.
struct ScreenImage {
    const uint8_t* cells;  // SCREEN_ROWS * SCREEN_COLUMNS pairs of (character, attribute)
    int cursorRow, cursorColumn;
    bool cursorVisible;
    // The cursor's first and last scan line (high and low byte, as int 10h function 01h
    // sets them); two lines at the bottom of the cell unless a program chose otherwise.
    uint16_t cursorShape = 0x0607;
};

#endif
