// The video BIOS against its buffer: the IBM register contract of each function.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/machine/machine.h"
#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

// Drives the video BIOS through its register interface and checks the effect on the screen buffer,
// the attributes and the cursor. Each test starts from a fresh TestMachine, whose screen is blank
// with attribute 07h and whose cursor is at the top left, and several tests rely on that start.
// The arguments of video() are AH, AL, BX, CX and DX in that order. Cell writes and cursor calls
// come first, then a table of window scrolls, then teletype output, which unlike the cell writes
// moves the cursor.
TEST(VideoBios, WriteCellRepeatsCharacterAndAttributeAndLeavesTheCursor) {
    TestMachine tm;
    placeCursor(3, 78);
    video(0x09, 'X', 0x1E, 4);  // four cells: two on row 3, two running on into row 4
    EXPECT_EQ(tm.screenRow(3).substr(76), "  XX");
    EXPECT_EQ(tm.screenRow(4).substr(0, 3), "XX ");
    EXPECT_EQ(tm.attrAt(3, 78), 0x1E);
    EXPECT_EQ(tm.attrAt(4, 1), 0x1E);
    EXPECT_EQ(tm.attrAt(4, 2), 0x07);
    EXPECT_EQ(tm.cursorRow(), 3);
    EXPECT_EQ(tm.cursorColumn(), 78);
}

TEST(VideoBios, WriteCharKeepsEachCellsAttribute) {
    TestMachine tm;
    video(0x09, 'a', 0x4F, 2);
    // Both writes start at column 0, since function 09h left the cursor there. The third cell was
    // not coloured before and so keeps 07h; the 0 passed in BL has no effect.
    video(0x0A, 'b', 0x00, 3);
    EXPECT_EQ(tm.screenRow(0).substr(0, 4), "bbb ");
    EXPECT_EQ(tm.attrAt(0, 1), 0x4F);
    EXPECT_EQ(tm.attrAt(0, 2), 0x07);
}

TEST(VideoBios, RepeatedWritesStopAtTheEndOfTheBuffer) {
    TestMachine tm;
    placeCursor(24, 79);
    // Only one cell is left from here to the end of the screen, so a count of FFFFh must neither
    // wrap to the top left nor run on.
    video(0x09, 'Z', 0x07, 0xFFFF);
    EXPECT_EQ(tm.charAt(24, 79), 'Z');
    EXPECT_EQ(tm.charAt(0, 0), ' ');
}

TEST(VideoBios, CursorPositionAndShapeReadBack) {
    TestMachine tm;
    // Bit 5 of CH, the 20h here, hides the cursor.
    video(0x01, 0, 0, 0x2000);
    placeCursor(12, 40);
    REGS r = video(0x03);
    EXPECT_EQ(r.h.dh, 12);
    EXPECT_EQ(r.h.dl, 40);
    EXPECT_EQ(r.x.cx, 0x2000);
    EXPECT_EQ(tm.cursorShape(), 0x2000);
    // and as a console backend is shown it
    ScreenImage image = machine().video().image();
    EXPECT_EQ(image.cursorShape, 0x2000);
    EXPECT_FALSE(image.cursorVisible);
}

TEST(VideoBios, ModeReportsColumnsAndPage) {
    for (uint8_t mode : {3, 7}) {
        TestMachine tm;
        tm.setVideoMode(mode);
        REGS r = video(0x0F);
        EXPECT_EQ(r.h.al, mode);
        EXPECT_EQ(r.h.ah, 80);
        EXPECT_EQ(r.h.bh, 0);
        // The shape holds the first and last scan line of the cursor: 12 and 13 in monochrome mode
        // 7, 6 and 7 in colour mode 3.
        EXPECT_EQ(tm.cursorShape(), mode == 7 ? 0x0C0D : 0x0607);
    }
}

// Rows 0-4 hold "row0".."row4"; each case scrolls a window and names what rows 0-4 show.
struct ScrollCase {
    const char* name;
    // Goes into AL; 0 blanks the whole window instead of moving it.
    uint8_t lines;
    // Both corners belong to the window and may lie past the screen.
    int top, left, bottom, right;
    const char* expected[5];
};

void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

class VideoScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(VideoScroll, MovesTheWindowAndBlanksWithTheGivenAttribute) {
    const ScrollCase& c = GetParam();
    TestMachine tm;
    for (int row = 0; row < 5; row++) {
        placeCursor(row, 0);
        for (char ch : "row" + std::to_string(row)) {
            video(0x09, uint8_t(ch), 0x07, 1);
            // Function 09h does not advance the cursor, so its place is read back and moved on by
            // one after each character.
            REGS at = video(0x03);
            placeCursor(at.h.dh, at.h.dl + 1);
        }
    }
    // BH, the high byte of 3000h, is the attribute for the blanked rows.
    video(0x06, c.lines, 0x3000, rowColumn(c.top, c.left), rowColumn(c.bottom, c.right));
    for (int row = 0; row < 5; row++)
        EXPECT_EQ(tm.screenRow(row).substr(0, 4), c.expected[row]) << c.name << " row " << row;
    // The bottom right cell of the window is blanked in every case; corners such as 200 are first
    // held to row 24 and column 79.
    EXPECT_EQ(tm.attrAt(std::min(c.bottom, 24), std::min(c.right, 79)), 0x30) << c.name;
    // A window that scrolls brings an old 07h cell up to the top left: two lines over the whole
    // screen put row 2 there.
    EXPECT_EQ(tm.attrAt(0, 0), c.top == 0 && c.left == 0 && c.lines == 0 ? 0x30 : 0x07) << c.name;
}

// In "column 3 only" just the digits move up, so "row0" turns into "row1" and the last row, whose
// digit is blanked, reads "row ".
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoScroll,
    ::testing::Values(
        ScrollCase{
            "one line of rows 1-3", 1, 1, 0, 3, 79, {"row0", "row2", "row3", "    ", "row4"}},
        ScrollCase{
            "two lines, whole screen", 2, 0, 0, 24, 79, {"row2", "row3", "row4", "    ", "    "}},
        ScrollCase{
            "AL 0 blanks the window", 0, 1, 0, 2, 79, {"row0", "    ", "    ", "row3", "row4"}},
        ScrollCase{"more lines than the window blanks it",
                   9,
                   3,
                   0,
                   4,
                   79,
                   {"row0", "row1", "row2", "    ", "    "}},
        ScrollCase{"column 3 only", 1, 0, 3, 4, 3, {"row1", "row2", "row3", "row4", "row "}},
        ScrollCase{"corners past the screen are held to it",
                   1,
                   0,
                   0,
                   200,
                   200,
                   {"row1", "row2", "row3", "row4", "    "}}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) {
        // The case names contain spaces, which GoogleTest does not accept in test names, so the
        // index is used and the failure messages carry the name.
        return "case" + std::to_string(info.index);
    });

TEST(VideoTeletype, ControlCharactersMoveTheCursorAndWrapAtTheRowEnd) {
    TestMachine tm;
    // BS steps back onto the c without erasing it, X replaces it, and CR returns to column 0,
    // where Y replaces the a.
    teletype("abc\bX\rY");
    EXPECT_EQ(tm.screenRow(0).substr(0, 3), "YbX");
    EXPECT_EQ(tm.cursorColumn(), 1);
    teletype("\n");
    EXPECT_EQ(tm.cursorRow(), 1);
    EXPECT_EQ(tm.cursorColumn(), 1);  // LF moves down only
    teletype("\r\b");
    EXPECT_EQ(tm.cursorColumn(), 0);  // BS stops at the left edge
    // Row 1 takes the 80 dashes, so the next character lands at the start of row 2.
    teletype(std::string(80, '-') + "!");
    EXPECT_EQ(tm.charAt(2, 0), '!');
    EXPECT_EQ(tm.cursorRow(), 2);
    EXPECT_EQ(tm.cursorColumn(), 1);
}

TEST(VideoTeletype, KeepsTheCellAttribute) {
    TestMachine tm;
    video(0x09, ' ', 0x5A, 3);
    teletype("hi");
    EXPECT_EQ(tm.charAt(0, 1), 'i');
    EXPECT_EQ(tm.attrAt(0, 1), 0x5A);
}

TEST(VideoTeletype, LineFeedOnTheBottomRowScrollsTheWholeScreen) {
    TestMachine tm;
    teletype("top");
    placeCursor(24, 0);
    video(0x09, 'B', 0x1F, 80);  // the bottom row in blue: the new row takes that colour
    teletype("\n");
    EXPECT_EQ(tm.screenRow(23), std::string(80, 'B'));
    EXPECT_EQ(tm.screenRow(24), std::string(80, ' '));
    EXPECT_EQ(tm.attrAt(24, 0), 0x1F);
    EXPECT_EQ(tm.screenRow(0).substr(0, 3), "   ");
    EXPECT_EQ(tm.cursorRow(), 24);
}

TEST(VideoTeletype, WritingTheLastCellScrollsAndWrapsToTheNewBottomRow) {
    TestMachine tm;
    placeCursor(24, 79);
    // The a scrolls up to row 23 as soon as it fills the last cell, and b starts the new bottom
    // row.
    teletype("ab");
    EXPECT_EQ(tm.charAt(23, 79), 'a');
    EXPECT_EQ(tm.charAt(24, 0), 'b');
}

TEST(VideoTeletype, BellSoundsInsteadOfPrinting) {
    TestMachine tm;
    teletype("\a");
    EXPECT_EQ(tm.charAt(0, 0), ' ');
    EXPECT_EQ(tm.cursorColumn(), 0);
    // The bell is one tone with a frequency and then a 0 that ends it; the assertion guards the
    // indexing below.
    ASSERT_EQ(tm.tones().size(), 2u);
    EXPECT_GT(tm.tones()[0].hz, 0u);
    EXPECT_EQ(tm.tones()[1].hz, 0u);
}
