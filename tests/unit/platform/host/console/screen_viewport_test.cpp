// Which rows and columns of the 80x25 screen a terminal of each size shows, and what it
// says when it cannot show them all.
#include <gtest/gtest.h>

#include "platform/host/console/screen_viewport.h"

namespace {

// Runs a table of terminal sizes through viewportFor and viewportNotice and checks both the
// visible part of the screen and the message. Rows are lost from the top and columns from the
// right, while a larger terminal gains nothing. Sizes are passed rows first, but the notice text
// puts columns first.
struct SizeCase {
    int rows, columns;
    int firstRow, shownRows, shownColumns;
    const char* notice;
};

const SizeCase kSizes[] = {
    {25, 80, 0, 25, 80, ""},
    {30, 100, 0, 25, 80, ""},
    {24, 80, 1, 24, 80, "Tolvek needs 80x25; this terminal is 80x24 (top row hidden)"},
    {20, 80, 5, 20, 80, "Tolvek needs 80x25; this terminal is 80x20 (top 5 rows hidden)"},
    {25, 79, 0, 25, 79, "Tolvek needs 80x25; this terminal is 79x25 (right column hidden)"},
    {24, 60, 1, 24, 60,
     "Tolvek needs 80x25; this terminal is 60x24 (top row, right 20 columns hidden)"},
    {1, 1, 24, 1, 1,
     "Tolvek needs 80x25; this terminal is 1x1 (top 24 rows, right 79 columns hidden)"},
};

TEST(ScreenViewport, ATerminalTooSmallShowsTheBottomRowsAndTheLeftColumns) {
    for (const SizeCase& c : kSizes) {
        ScreenViewport view = viewportFor(c.rows, c.columns);
        EXPECT_EQ(view.firstRow, c.firstRow) << c.columns << "x" << c.rows;
        EXPECT_EQ(view.rows, c.shownRows) << c.columns << "x" << c.rows;
        EXPECT_EQ(view.columns, c.shownColumns) << c.columns << "x" << c.rows;
        // With 20 terminal rows, firstRow 5 plus 20 shown rows gives 25, so rows 5 to 24 are
        // visible.
        EXPECT_EQ(view.firstRow + view.rows, 25) << "the status rows are always shown";
        EXPECT_EQ(viewportNotice(c.rows, c.columns), c.notice);
    }
}

}  // namespace
