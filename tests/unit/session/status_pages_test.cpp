// The three status pages on rows 23 and 24, cell by cell, and the once-a-minute clock.
#include <gtest/gtest.h>

#include "door_fixture.h"
#include "platform/testing/test_machine.h"

namespace {

// Draws the status pages on a simulated machine and compares rows 23 and 24 with strings built
// here to 80 columns, along with the colour of their cells. A test runs its door code inside
// tm.run, with startDoor ahead of any drawing, and inspects the screen afterwards or from within.
// The clock tests move the machine's time by hand and call updateStatusClock themselves, so the
// moment of a rewrite is exact. The last test covers the cursor shapes for two video modes.
const uint8_t kGrey = 0x70;
const uint8_t kBlinkingGrey = 0xF0;

struct PageCase {
    const char* name;
    bool local;
    int16_t page;
    std::string row23, row24;
    int blinkColumn;  // -1: none
};

// The rate must be five characters wide, as in " 2400" or "Local", or everything after it shifts.
// The pieces take 11, 35, 21 and 7 columns, so the clock starts at column 74 and its colon stands
// at 76, the blinking column of the main page.
std::string mainRow23(const std::string& rate, const std::string& clock) {
    return padded(
        " 3 (" + rate + ") " + padded("JOHN SMITH", 35) + std::string(21, ' ') + "09:15  " + clock,
        80);
}
const std::string kMainRow24 = padded(
    " 12/20/26  TO =   42    Level =  10    U =    3    D =    7        [End]=Keys", 80);

std::vector<PageCase> pageCases() {
    return {
        {"MainRemote", false, STATUS_PAGE_MAIN, mainRow23(" 2400", "09:15"), kMainRow24, 76},
        {"MainLocal", true, STATUS_PAGE_MAIN, mainRow23("Local", "09:15"), kMainRow24, 76},
        {"KeyHelp", false, STATUS_PAGE_KEY_HELP,
         padded("            [F5] = Dos Shell        [F8] = Twit            [F10] = Chat", 80),
         padded("          [Home] = User Info      [CF10] = Answer Page      [\x18\x19] = Time",
                80),
         -1},
        {"CallerInfo", true, STATUS_PAGE_CALLER_INFO,
         padded(" " + padded("SPRINGFIELD, OR", 29) + "   Home : " + padded("541-555-0100", 13) +
                    "   Bus : 541-555-0199",
                80),
         padded(" Pwrd : ******           Subscription : 01/01/27       Page : 23", 80), -1},
    };
}

// gtest finds this by argument type and prints the case's name in a failure instead of the raw
// bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class StatusPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(StatusPage, FillsBothRowsWithTheLayoutAndColours) {
    const PageCase& c = GetParam();
    TestMachine tm;
    tm.run([&] {
        DoorCaller caller;
        caller.local = c.local;
        startDoor(tm, caller);
        drawStatus(c.page);
    });
    EXPECT_EQ(tm.screenRow(23), c.row23);
    EXPECT_EQ(tm.screenRow(24), c.row24);
    for (int row = 23; row <= 24; row++)
        for (int col = 0; col < 80; col++) {
            uint8_t want = (row == 23 && col == c.blinkColumn) ? kBlinkingGrey : kGrey;
            EXPECT_EQ(tm.attrAt(row, col), want) << "row " << row << " column " << col;
        }
}

INSTANTIATE_TEST_SUITE_P(Pages, StatusPage, ::testing::ValuesIn(pageCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share the name with the fixture because the parameterised suite registers as
// Pages/StatusPage.
TEST(StatusPage, DrawingLeavesTheCursorAndWindowAlone) {
    TestMachine tm;
    tm.run([&] {
        startDoor(tm);
        dosPrintf("hello");
        drawStatus(STATUS_PAGE_CALLER_INFO);
    });
    EXPECT_EQ(tm.screenRow(0).substr(0, 5), "hello");
    EXPECT_EQ(tm.cursorRow(), 0);
    EXPECT_EQ(tm.cursorColumn(), 5);
}

TEST(StatusPage, OverlongDropFileFieldsStayOnTheirRow) {
    TestMachine tm;
    tm.run([&] {
        startDoor(tm);
        dosPrintf("window text");
        // The fields before the business phone take 62 columns, so 97 digits would run to column
        // 159 if the row were not cut at 80.
        strcpy(SessionInfo.businessPhone, std::string(97, '9').c_str());
        // Eleven characters in a place that normally shows four: the rest of the row moves right
        // instead of being overwritten.
        SessionInfo.timesOn = -2147483647L;
        drawStatus(STATUS_PAGE_CALLER_INFO);
        drawStatus(STATUS_PAGE_MAIN);
    });
    // A scroll of the whole screen would have carried this text off row 0.
    EXPECT_EQ(tm.screenRow(0).substr(0, 11), "window text");
    EXPECT_EQ(tm.screenRow(23).substr(0, 11), " 3 (Local) ");
    EXPECT_EQ(tm.screenRow(24).substr(0, 31), " 12/20/26  TO = -2147483647    ");
}

TEST(StatusPage, RateAbove32767IsShownUnsigned) {
    TestMachine tm;
    tm.run([&] {
        DoorCaller caller;
        caller.local = false;
        startDoor(tm, caller);
        // Stored in 16 signed bits this is -31936; the page has to read it back as unsigned to
        // show 33600.
        SessionInfo.connectRate = (int16_t)33600;
        drawStatus(STATUS_PAGE_MAIN);
    });
    EXPECT_EQ(tm.screenRow(23).substr(0, 11), " 3 (33600) ");
}

TEST(StatusClock, RewrittenOnceSixtySecondsHavePassed) {
    TestMachine tm;
    tm.setTime(TestMachine::kStartTime + 30);  // 09:15:30
    std::string after59, after60;
    tm.run([&] {
        startDoor(tm);
        updateStatusClock();  // starts the minute count
        tm.advanceSeconds(59);
        updateStatusClock();
        // It is 09:16:29 by now, yet the row still says 09:15: the count runs from the last
        // rewrite, not from the change of the minute.
        after59 = tm.screenRow(23).substr(74, 5);
        tm.advanceSeconds(1);
        updateStatusClock();
        after60 = tm.screenRow(23).substr(74, 5);
    });
    EXPECT_EQ(after59, "09:15");
    EXPECT_EQ(after60, "09:16");
    // The rewrite has to keep the colon blinking and its neighbours plain.
    EXPECT_EQ(tm.attrAt(23, 76), kBlinkingGrey);
    EXPECT_EQ(tm.attrAt(23, 75), kGrey);
}

TEST(StatusClock, StandsStillOnTheKeyPageAndResumesOnTheMainPage) {
    TestMachine tm;
    std::string keyPageAfterTenMinutes, keyPageBefore, at092620, at092630;
    tm.run([&] {
        startDoor(tm);
        updateStatusClock();  // 09:15:00 starts the minute count
        drawStatus(STATUS_PAGE_KEY_HELP);
        keyPageBefore = tm.screenRow(23);
        tm.advanceSeconds(600);
        updateStatusClock();
        keyPageAfterTenMinutes = tm.screenRow(23);
        drawStatus(STATUS_PAGE_MAIN);  // 09:25:00
        tm.advanceSeconds(30);
        updateStatusClock();  // a rewrite: 630 s since the last one
        tm.advanceSeconds(50);
        updateStatusClock();  // 50 s since the last rewrite
        // At 09:26:20 the old text proves that the count began at the 09:25:30 rewrite. Counted
        // from the page drawing at 09:25:00, 80 seconds would have passed and the row would say
        // 09:26.
        at092620 = tm.screenRow(23).substr(74, 5);
        tm.advanceSeconds(10);
        updateStatusClock();
        at092630 = tm.screenRow(23).substr(74, 5);
    });
    EXPECT_EQ(keyPageAfterTenMinutes, keyPageBefore);
    EXPECT_EQ(at092620, "09:25");
    EXPECT_EQ(at092630, "09:26");
}

struct CursorCase {
    uint8_t mode;
    uint16_t shape;
};
void PrintTo(const CursorCase& c, std::ostream* os) { *os << "mode " << int(c.mode); }
class CursorShape : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorShape, ShownForTheAdapterAndHidden) {
    TestMachine tm;
    tm.setVideoMode(GetParam().mode);
    uint16_t hidden = 0, shown = 0;
    int result = 0;
    tm.run([&] {
        // Hiding comes first, so the shape read after the second call cannot be one left from the
        // start.
        showCursor(0);
        hidden = tm.cursorShape();
        result = showCursor(1);
        shown = tm.cursorShape();
    });
    // Bit 5 of the first-line byte turns the cursor off.
    EXPECT_EQ(hidden, 0x2000);
    EXPECT_EQ(shown, GetParam().shape);
    EXPECT_EQ(result, 1);
}
INSTANTIATE_TEST_SUITE_P(Adapters, CursorShape,
                         ::testing::Values(CursorCase{3, 0x0607}, CursorCase{7, 0x0C0D}));

}  // namespace
