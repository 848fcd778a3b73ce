// The part of the 80x25 local screen that a terminal of another size shows. The operator's
// status rows (the last two) always stay in sight. A terminal too short for the window's 23
// rows leaves out the window's blank rows first, the lowest first, and only then its top
// rows; the cursor's row is always shown. So at 80x24 a screen with a blank row anywhere
// loses no text. One too narrow shows the left columns. A larger one shows the whole screen
// at its top left.
//
// While the size notice is up it has a terminal row of its own, off the text: the row below
// the screen on a terminal that has one, else the top row, the screen's rows taking the rest
// by the same rule.
#ifndef TOLVEK_HOST_SCREEN_VIEWPORT_H
#define TOLVEK_HOST_SCREEN_VIEWPORT_H

#include <stdint.h>

#include <string>
#include <vector>

enum { NOTICE_ROW = -1 };

struct ScreenViewport {
    std::vector<int> rows;  // the screen row each terminal row shows, top down; NOTICE_ROW
    int columns;            // how many screen columns are drawn
    int terminalRowOf(int screenRow) const;  // -1 when that row is not shown
};

// `cells`: the screen's 80x25 character and attribute bytes; `cursorRow` its cursor's row.
ScreenViewport viewportFor(int terminalRows, int terminalColumns, const uint8_t* cells,
                           int cursorRow, bool withNotice);

// The one line that tells the operator how big the terminal must be, for a terminal that
// cannot show the whole screen ("" for one that can).
std::string viewportNotice(int terminalRows, int terminalColumns);

#endif
