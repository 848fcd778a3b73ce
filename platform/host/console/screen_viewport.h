// The part of the 80x25 local screen that a terminal of another size shows. A terminal too
// short for it shows the bottom rows, so that the operator's status rows (the last two) stay
// in sight; one too narrow shows the left columns. A larger one shows the whole screen at
// its top left.
#ifndef TOLVEK_HOST_SCREEN_VIEWPORT_H
#define TOLVEK_HOST_SCREEN_VIEWPORT_H

#include <string>

struct ScreenViewport {
    int firstRow;  // the screen row drawn on the terminal's top row
    int rows;      // how many screen rows are drawn
    int columns;   // how many screen columns are drawn
    bool whole() const;
};

ScreenViewport viewportFor(int terminalRows, int terminalColumns);

// The one line that tells the operator how big the terminal must be, for a terminal that
// cannot show the whole screen ("" for one that can).
std::string viewportNotice(int terminalRows, int terminalColumns);

#endif
