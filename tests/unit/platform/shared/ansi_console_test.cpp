// The ANSI console driver: bytes pushed through the standard output stream, cells read back.
#include <gtest/gtest.h>

#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

TEST(AnsiConsole, TextWrapsAtTheRowEndAndLineFeedsMoveDown) {
    TestMachine tm;
    // The tab after "two" moves from column 3 to column 8. Of the 81 signs, 80 fill row 2 and the
    // last wraps to row 3, leaving the cursor at column 1.
    consoleWrite("one\r\ntwo\tx\r\n" + std::string(81, '='));
    EXPECT_EQ(tm.screenRow(0).substr(0, 4), "one ");
    EXPECT_EQ(tm.screenRow(1).substr(0, 9), "two     x");
    EXPECT_EQ(tm.screenRow(2), std::string(80, '='));
    EXPECT_EQ(tm.screenRow(3).substr(0, 2), "= ");
    EXPECT_EQ(tm.cursorRow(), 3);
    EXPECT_EQ(tm.cursorColumn(), 1);
}

struct SgrCase {
    const char* sequence;
    // The low four bits are the foreground, with 0x08 for bold; the high four are the background,
    // with 0x80 for blink.
    uint8_t attribute;
};

// The sequence without its ESC; the empty case has none to skip.
const char* afterEsc(const SgrCase& c) { return c.sequence[0] ? c.sequence + 1 : c.sequence; }

void PrintTo(const SgrCase& c, std::ostream* os) { *os << "ESC" << afterEsc(c); }

class AnsiColours : public ::testing::TestWithParam<SgrCase> {};

TEST_P(AnsiColours, SetTheAttributeOfWhatFollows) {
    TestMachine tm;
    // A colour is set and then reset first, so each case starts from 0x07 and the empty one shows
    // that the reset worked.
    consoleWrite(std::string("\x1b[0;1;33m\x1b[0m") + GetParam().sequence + "A");
    EXPECT_EQ(tm.charAt(0, 0), 'A');
    EXPECT_EQ(tm.attrAt(0, 0), GetParam().attribute) << afterEsc(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Sgr, AnsiColours,
    ::testing::Values(SgrCase{"", 0x07}, SgrCase{"\x1b[1;33m", 0x0E}, SgrCase{"\x1b[0;1;31m", 0x0C},
                      SgrCase{"\x1b[0;1;37m", 0x0F}, SgrCase{"\x1b[0;1;32m", 0x0A},
                      SgrCase{"\x1b[0;1;36m", 0x0B}, SgrCase{"\x1b[34;41m", 0x41},
                      SgrCase{"\x1b[5;30;47m", 0xF0}, SgrCase{"\x1b[1m\x1b[m", 0x07},
                      SgrCase{"\x1b[35;1m\x1b[0;44m", 0x17},
                      // reverse video swaps the colours, the brightness and blink staying
                      SgrCase{"\x1b[34;41;7m", 0x14}, SgrCase{"\x1b[1;7;4m", 0x78},
                      SgrCase{"\x1b[5;7m", 0xF0}, SgrCase{"\x1b[7m\x1b[7m", 0x70},
                      SgrCase{"\x1b[7m\x1b[32m", 0x20}, SgrCase{"\x1b[7;27m", 0x07},
                      // concealed text is drawn in its background's colour
                      SgrCase{"\x1b[1;33;44;8m", 0x11}, SgrCase{"\x1b[8m\x1b[0m", 0x07},
                      SgrCase{"\x1b[8;28m", 0x07}));

TEST(AnsiConsole, CursorMovesStopAtTheScreenEdges) {
    TestMachine tm;
    // The steps share one screen, so each starts where the one before it ended and their order
    // matters. Sequences count from 1 and the expected positions from 0; an omitted row, as in the
    // last step, means the first.
    struct Step {
        const char* sequence;
        int row, column;
    } steps[] = {
        {"\x1b[10;20H", 9, 19},  {"\x1b[3A", 6, 19},  {"\x1b[B", 7, 19},    {"\x1b[5C", 7, 24},
        {"\x1b[2D", 7, 22},      {"\x1b[99A", 0, 22}, {"\x1b[99D", 0, 0},   {"\x1b[99C", 0, 79},
        {"\x1b[99B", 24, 79},    {"\x1b[H", 0, 0},    {"\x1b[5;7f", 4, 6},  {"\x1b[s", 4, 6},
        {"\x1b[30;90H", 24, 79}, {"\x1b[u", 4, 6},    {"\x1b[;12H", 0, 11},
    };
    for (const Step& s : steps) {
        consoleWrite(s.sequence);
        EXPECT_EQ(tm.cursorRow(), s.row) << s.sequence + 1;
        EXPECT_EQ(tm.cursorColumn(), s.column) << s.sequence + 1;
    }
}

TEST(AnsiConsole, EraseSequencesClearWithTheCurrentColour) {
    TestMachine tm;
    // Function 09h writes all 2000 cells without moving the cursor, so any cell that was not
    // erased still shows '#'.
    video(0x09, '#', 0x07, 80 * 25);
    consoleWrite("\x1b[41m\x1b[3;11H\x1b[K");
    EXPECT_EQ(tm.screenRow(2), std::string(10, '#') + std::string(70, ' '));
    EXPECT_EQ(tm.attrAt(2, 10), 0x47);
    consoleWrite("\x1b[20;41H\x1b[J");
    EXPECT_EQ(tm.screenRow(19), std::string(40, '#') + std::string(40, ' '));
    EXPECT_EQ(tm.screenRow(24), std::string(80, ' '));
    EXPECT_EQ(tm.screenRow(18), std::string(80, '#'));
    consoleWrite("\x1b[2J");
    // Trailing blanks are left out of the text, so an empty screen is just the 24 line ends
    // between 25 rows.
    EXPECT_EQ(tm.screenText(), std::string(24, '\n'));
    EXPECT_EQ(tm.attrAt(12, 40), 0x47);
    EXPECT_EQ(tm.cursorRow(), 0);
    EXPECT_EQ(tm.cursorColumn(), 0);
}

// Sequences a child shell sends that this console has no use for leave nothing behind.
TEST(AnsiConsole, UnknownSequencesArePassedOverWhole) {
    TestMachine tm;
    // The letters a to h are the only printable output expected. The literal is broken after \x07
    // because the c that follows would be read as another hex digit.
    consoleWrite("a\x1b[?25lb\x1b]0;user@host: ~\x07"
                 "c\x1b(Bd\x1b[6ne\x1b[1;24rf\x1b=g\x1b[38;5;196mh");
    EXPECT_EQ(tm.screenRow(0).substr(0, 9), "abcdefgh ");
}

// A control inside a sequence is carried out where it stands and the sequence goes on: the
// CR inside the first takes the cursor home before its colour applies, the LF after an ESC
// moves down before the ESC's sequence moves right.
TEST(AnsiConsole, ControlsInsideASequenceAreCarriedOutAndTheSequenceGoesOn) {
    TestMachine tm;
    consoleWrite("abc\x1b[3\r1mX\x1b\n[2CY\x1b[\x01\tmZ");
    EXPECT_EQ(tm.charAt(0, 0), 'X');
    EXPECT_EQ(tm.attrAt(0, 0), 0x04);
    EXPECT_EQ(tm.charAt(0, 1), 'b');
    EXPECT_EQ(tm.charAt(1, 3), 'Y');
    EXPECT_EQ(tm.charAt(1, 8), 'Z');  // the tab ran inside the sequence; 01h showed nothing
}

// CAN and SUB end a sequence unfinished: what follows is text again. Outside a sequence they
// are characters like any other.
TEST(AnsiConsole, CanAndSubAbortASequence) {
    TestMachine tm;
    consoleWrite("\x1b[31\x18m\x1b[1;3\x1aH\x1b]0;title\x18t\x18");
    EXPECT_EQ(tm.screenRow(0).substr(0, 5), "mHt\x18 ");
    EXPECT_EQ(tm.attrAt(0, 0), 0x07);
    EXPECT_EQ(tm.attrAt(0, 1), 0x07);
}

TEST(AnsiConsole, OverlongParametersAreHeldAndCannotOverrun) {
    TestMachine tm;
    std::string many = "\x1b[";
    for (int i = 0; i < 100; i++) many += "1;";
    // Had the 44 been taken, the background would be blue and the attribute 0x1F. The 5000-digit
    // row is held to the last one, so Y lands at row 24, column 2.
    consoleWrite(many + "99999999999999999999;44mX\x1b[" + std::string(5000, '9') + ";3HY");
    EXPECT_EQ(tm.charAt(0, 0), 'X');
    EXPECT_EQ(tm.attrAt(0, 0), 0x0F);  // bold stays; the seventeenth and later are dropped
    EXPECT_EQ(tm.charAt(24, 2), 'Y');
}

// Every way of cutting a write in two gives the same screen as the write in one piece.
TEST(AnsiConsole, SequencesSplitAcrossWritesWorkAtEveryCut) {
    const std::string text =
        "\x1b[2J\x1b[5;10H\x1b[1;31mred\x1b[0m\x1b]2;t\x07\x1b[2D*\x1b[s\x1b[H\x1b[u+";
    std::string whole;
    {
        TestMachine tm;
        consoleWrite(text);
        whole = tm.screenText() + "@" + std::to_string(tm.attrAt(4, 9));
    }
    // Both pieces are non-empty at every cut, including those inside an escape sequence, so the
    // driver must keep its parsing state between writes.
    for (size_t cut = 1; cut < text.size(); cut++) {
        TestMachine tm;
        consoleWrite(text.substr(0, cut));
        consoleWrite(text.substr(cut));
        EXPECT_EQ(tm.screenText() + "@" + std::to_string(tm.attrAt(4, 9)), whole)
            << "cut at " << cut;
    }
    // Equal screens could all be equally wrong, so the content is checked too: "red" starts at
    // column 9, the cursor goes back two and '*' replaces the e, then '+' replaces the d at the
    // restored position.
    EXPECT_NE(whole.find("\n         r*+\n"), std::string::npos) << whole;
    // The attribute is printed in decimal: 12 is 0x0C, bright red.
    EXPECT_NE(whole.find("@12"), std::string::npos) << whole;
}
