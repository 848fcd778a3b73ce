/*
 * Clamps a terminal's size to the screen's to find what fits, and builds the notice from that same
 * result.
 */
#include "platform/host/console/screen_viewport.h"

#include "platform/host/console/console_backend.h"

namespace {

int atMost(int value, int limit) { return value < limit ? value : limit; }

// A single one is named without its number: 24 rows by 79 columns read as "top row, right column",
// 20 rows as "top 5 rows".
std::string counted(int n, const char* one, const char* many) {
    return n == 1 ? std::string(one) : std::to_string(n) + " " + many;
}

}  // namespace

bool ScreenViewport::whole() const {
    return firstRow == 0 && rows == SCREEN_ROWS && columns == SCREEN_COLUMNS;
}

ScreenViewport viewportFor(int terminalRows, int terminalColumns) {
    // A zero or negative size counts as nothing drawn, which keeps firstRow between 0 and 25.
    int rows = atMost(terminalRows > 0 ? terminalRows : 0, SCREEN_ROWS);
    int columns = atMost(terminalColumns > 0 ? terminalColumns : 0, SCREEN_COLUMNS);
    // Rows are lost from the top: 20 terminal rows give firstRow 5, so screen rows 5 to 24 show.
    return ScreenViewport{SCREEN_ROWS - rows, rows, columns};
}

std::string viewportNotice(int terminalRows, int terminalColumns) {
    ScreenViewport view = viewportFor(terminalRows, terminalColumns);
    if (view.whole()) return "";
    std::string hidden;
    if (view.firstRow > 0) hidden = "top " + counted(view.firstRow, "row", "rows");
    if (view.columns < SCREEN_COLUMNS) {
        if (!hidden.empty()) hidden += ", ";
        hidden += "right " + counted(SCREEN_COLUMNS - view.columns, "column", "columns");
    }
    return "Tolvek needs " + std::to_string(SCREEN_COLUMNS) + "x" + std::to_string(SCREEN_ROWS) +
           "; this terminal is " + std::to_string(terminalColumns) + "x" +
           std::to_string(terminalRows) + " (" + hidden + " hidden)";
}
