// Which rows and columns of the 80x25 screen a terminal of each size shows, and what it
// says when it cannot show them all: the status rows always; blank window rows are left out
// before any text, the lowest first; the size notice has a row of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/host/console/console_backend.h"
#include "platform/host/console/screen_viewport.h"

namespace {

// A screen with text on the rows named, blank elsewhere.
std::vector<uint8_t> screenWithText(const std::vector<int>& rows) {
    std::vector<uint8_t> cells(SCREEN_ROWS * SCREEN_COLUMNS * 2);
    for (size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x07;
    }
    for (int row : rows) cells[row * SCREEN_COLUMNS * 2] = 'x';
    return cells;
}

std::vector<int> range(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; row++) rows.push_back(row);
    return rows;
}

std::vector<int> without(std::vector<int> rows, const std::vector<int>& gone) {
    for (int row : gone) rows.erase(std::find(rows.begin(), rows.end(), row));
    return rows;
}

std::vector<int> with(std::vector<int> first, const std::vector<int>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

struct ViewCase {
    const char* name;
    int rows, columns;
    std::vector<int> textRows;
    int cursorRow;
    bool notice;
    std::vector<int> shown;  // the screen row of each terminal row, NOTICE_ROW for the notice's
    int shownColumns;
};

class Viewport : public ::testing::TestWithParam<ViewCase> {};

TEST_P(Viewport, ShowsTheseRows) {
    const ViewCase& c = GetParam();
    std::vector<uint8_t> cells = screenWithText(c.textRows);
    ScreenViewport view = viewportFor(c.rows, c.columns, cells.data(), c.cursorRow, c.notice);
    EXPECT_EQ(view.rows, c.shown);
    EXPECT_EQ(view.columns, c.shownColumns);
}

const std::vector<int> kDemo = with(with({0}, range(2, 19)), {22, 23, 24});  // 1, 20, 21 blank

INSTANTIATE_TEST_SUITE_P(
    Sizes, Viewport,
    ::testing::Values(
        ViewCase{"Whole", 25, 80, range(0, 24), 24, false, range(0, 24), 80},
        ViewCase{"Larger", 30, 100, range(0, 24), 24, false, range(0, 24), 80},
        // The notice below the screen, where there is room for it.
        ViewCase{"LargerWithNotice", 30, 70, range(0, 24), 24, true,
                 with(range(0, 24), {NOTICE_ROW}), 70},
        // The demo's first page at 80x24: the lowest blank row goes, the first line stays.
        ViewCase{"BlankRowGoesFirst", 24, 80, kDemo, 22, false, without(range(0, 24), {21}), 80},
        // With the notice on the top row, a second blank row makes room for it.
        ViewCase{"NoticeTakesAnotherBlankRow", 24, 80, kDemo, 22, true,
                 with({NOTICE_ROW}, without(range(0, 24), {20, 21})), 80},
        // The cursor's row stays, blank or not.
        ViewCase{"CursorRowStays", 24, 80, range(0, 21), 22, false, without(range(0, 24), {0}), 80},
        // No blank row: the top rows go, the oldest text.
        ViewCase{"FullWindowLosesItsTopRows", 20, 80, range(0, 24), 22, false, range(5, 24), 80},
        ViewCase{"NarrowKeepsTheLeftColumns", 25, 60, range(0, 24), 24, false, range(0, 24), 60},
        // Too few rows for more than the status rows.
        ViewCase{"TinyShowsTheLastRow", 1, 1, range(0, 24), 24, false, {24}, 1},
        ViewCase{"TinyWithNotice", 1, 1, range(0, 24), 24, true, {NOTICE_ROW}, 1}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST(ViewportNotice, SaysHowBigTheTerminalMustBe) {
    EXPECT_EQ(viewportNotice(25, 80), "");
    EXPECT_EQ(viewportNotice(30, 100), "");
    EXPECT_EQ(viewportNotice(24, 80), "Tolvek needs 80x25; this terminal is 80x24 (a row hidden)");
    EXPECT_EQ(viewportNotice(20, 80), "Tolvek needs 80x25; this terminal is 80x20 (5 rows hidden)");
    EXPECT_EQ(viewportNotice(25, 79),
              "Tolvek needs 80x25; this terminal is 79x25 (right column hidden)");
    EXPECT_EQ(viewportNotice(24, 60),
              "Tolvek needs 80x25; this terminal is 60x24 (a row, right 20 columns hidden)");
}

}  // namespace
