/*
 * Chooses which screen rows and columns a terminal of a given size shows, and words the notice for
 * one that is too small. viewportFor first sets aside a row for the notice, then hides as many
 * window rows as do not fit, and lists the rest in screen order. Nothing is kept between calls, so
 * a new size or new screen contents need a new viewport.
 */
#include "platform/host/console/screen_viewport.h"

#include "platform/host/console/console_backend.h"

namespace {

const int STATUS_ROWS = 2;
const int WINDOW_ROWS = SCREEN_ROWS - STATUS_ROWS;
const uint8_t ATTR_BACKGROUND_BITS = 0x70;

int atMost(int value, int limit) { return value < limit ? value : limit; }

std::string counted(int n, const char* one, const char* many) {
    return n == 1 ? std::string(one) : std::to_string(n) + " " + many;
}

// Nothing to see: blanks (or NULs) on black.
bool rowIsBlank(const uint8_t* cells, int row) {
    // Each cell is a character byte and an attribute byte. The foreground does not matter, but a
    // space with attribute 17h has background bits 10h and so counts as something to see.
    const uint8_t* cell = cells + row * SCREEN_COLUMNS * 2;
    for (int column = 0; column < SCREEN_COLUMNS; column++, cell += 2)
        if ((cell[0] != ' ' && cell[0] != 0) || (cell[1] & ATTR_BACKGROUND_BITS)) return false;
    return true;
}

// Which window rows to leave out: blank ones from the bottom up, then the top ones.
std::vector<bool> hiddenWindowRows(int toHide, const uint8_t* cells, int cursorRow) {
    std::vector<bool> hidden(WINDOW_ROWS, false);
    for (int row = WINDOW_ROWS - 1; row >= 0 && toHide > 0; row--)
        if (row != cursorRow && rowIsBlank(cells, row)) {
            hidden[row] = true;
            toHide--;
        }
    // Reached with toHide above 0 only when the blank rows were too few.
    for (int row = 0; row < WINDOW_ROWS && toHide > 0; row++)
        if (!hidden[row]) {
            hidden[row] = true;
            toHide--;
        }
    return hidden;
}

}  // namespace

int ScreenViewport::terminalRowOf(int screenRow) const {
    for (size_t i = 0; i < rows.size(); i++)
        if (rows[i] == screenRow) return static_cast<int>(i);
    return -1;
}

ScreenViewport viewportFor(int terminalRows, int terminalColumns, const uint8_t* cells,
                           int cursorRow, bool withNotice) {
    ScreenViewport view;
    view.columns = atMost(terminalColumns > 0 ? terminalColumns : 0, SCREEN_COLUMNS);
    int available = terminalRows > 0 ? terminalRows : 0;
    // The notice goes below only from 26 terminal rows up. At 24 rows it takes the top one,
    // leaving 23 for the screen, so two window rows are hidden.
    bool noticeBelow = withNotice && available > SCREEN_ROWS;
    bool noticeAbove = withNotice && !noticeBelow && available > 0;
    int screenRows = atMost(available - (noticeAbove ? 1 : 0), SCREEN_ROWS);
    if (noticeAbove) view.rows.push_back(NOTICE_ROW);
    // No room for window rows: the last rows of the screen are taken, so a single row shows screen
    // row 24. Past this point at most 22 of the 23 window rows are hidden.
    if (screenRows <= STATUS_ROWS) {
        for (int row = SCREEN_ROWS - screenRows; row < SCREEN_ROWS; row++) view.rows.push_back(row);
        return view;
    }
    std::vector<bool> hidden = hiddenWindowRows(SCREEN_ROWS - screenRows, cells, cursorRow);
    for (int row = 0; row < SCREEN_ROWS; row++)
        if (row >= WINDOW_ROWS || !hidden[row]) view.rows.push_back(row);
    if (noticeBelow) view.rows.push_back(NOTICE_ROW);
    return view;
}

std::string viewportNotice(int terminalRows, int terminalColumns) {
    // The clamped sizes serve the counting; the message prints the sizes as given. A 70x24
    // terminal reads "(a row, right 10 columns hidden)".
    int rows = atMost(terminalRows > 0 ? terminalRows : 0, SCREEN_ROWS);
    int columns = atMost(terminalColumns > 0 ? terminalColumns : 0, SCREEN_COLUMNS);
    if (rows == SCREEN_ROWS && columns == SCREEN_COLUMNS) return "";
    std::string hidden;
    if (rows < SCREEN_ROWS) hidden = counted(SCREEN_ROWS - rows, "a row", "rows");
    if (columns < SCREEN_COLUMNS) {
        if (!hidden.empty()) hidden += ", ";
        hidden += "right " + counted(SCREEN_COLUMNS - columns, "column", "columns");
    }
    return "Tolvek needs " + std::to_string(SCREEN_COLUMNS) + "x" + std::to_string(SCREEN_ROWS) +
           "; this terminal is " + std::to_string(terminalColumns) + "x" +
           std::to_string(terminalRows) + " (" + hidden + " hidden)";
}
