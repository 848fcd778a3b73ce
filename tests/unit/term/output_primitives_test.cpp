// The dual-channel primitives: what the local screen and the caller's line get, in which
// order, and which primitives count lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "serial/com_port.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "term/output.h"
#include "tests/support/program/gate_fixture.h"

using ::testing::HasSubstr;

namespace {

// Checks the output primitives on two channels: the local screen, read back from the test machine,
// and the caller's line, read back as received bytes. A table of small writers shows which calls
// add to lineCount, the local tests look at characters, attributes and cursor, and most remote
// tests go through runOnLine. Shared settings such as localMode and ansiMode are set inside the
// run, before the primitive that depends on them.
enum : uint8_t { BRIGHT_RED_ON_BLACK = 0x0C, GREY_ON_BLACK = 0x07 };

struct LineCountCase {
    const char* name;
    void (*write)();
    int lines;
};
// GoogleTest finds this by its name and argument type, and prints the case's name in its messages
// in place of the raw bytes of the struct.
void PrintTo(const LineCountCase& c, std::ostream* os) { *os << c.name; }

// The second argument of sendLine asks for the bell and the third for the new line. Line ends
// within a text do not count: "a\r\n" with the flag at 1 adds one line, for the flag alone.
const LineCountCase kLineCounts[] = {
    {"NewLinesCountsEachLine", [] { newLines(3); }, 3},
    {"FileLineFeedCounts", [] { sendFileChar('\n'); }, 1},
    {"FileCarriageReturnDoesNot", [] { sendFileChar('\r'); }, 0},
    {"TextWithLineEndsDoesNot", [] { sendText("a\r\nb\r\n"); }, 0},
    {"LineWithNewlineCountsOne", [] { sendLine("a\r\n", 1, 1); }, 1},
    {"NewlineFlagOtherThanOneIsOff", [] { sendLine("a", 0, 2); }, 0},
    {"ColourDoesNot", [] { sendColour("\x1b[0;1;33m"); }, 0},
};

class LineCounting : public ::testing::TestWithParam<LineCountCase> {};

TEST_P(LineCounting, OnlyNewLinesAndFileLineFeedsRunThePageCheck) {
    TestMachine machine;
    int counted = -1;
    machine.run([&] {
        localMode = 1;
        pageLength = 99;  // no page boundary in the way
        lineCount = 0;
        GetParam().write();
        counted = lineCount;
    });
    EXPECT_EQ(counted, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineCounting, ::testing::ValuesIn(kLineCounts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalOutput, ColourReachesTheScreenOnlyWithAnsi) {
    TestMachine machine;
    machine.run([] {
        localMode = 1;
        ansiMode = 0;
        sendColour(COLOUR_RED);
        sendText("a");
        ansiMode = 1;
        sendColour(COLOUR_RED);
        sendText("b");
    });
    EXPECT_EQ(machine.screenRow(0).substr(0, 2), "ab");
    EXPECT_EQ(machine.attrAt(0, 0), GREY_ON_BLACK);
    EXPECT_EQ(machine.attrAt(0, 1), BRIGHT_RED_ON_BLACK);
}

TEST(LocalOutput, CursorLeftAndEraseRewriteTheLine) {
    TestMachine machine;
    machine.run([] {
        localMode = 1;
        ansiMode = 1;
        // The cursor goes from 6 back to 4, X replaces e and moves it to 5, and erasing the X
        // returns it to 4 with a blank there. The counts of 0 and -1 then change nothing.
        sendText("abcdef");
        cursorLeft(1, 2);  // onto "e"
        sendChar('X');
        cursorLeft(0, 1);  // erases the X
        eraseChars(0);
        eraseChars(-1);
    });
    EXPECT_EQ(machine.screenRow(0).substr(0, 6), "abcd f");
    EXPECT_EQ(machine.cursorColumn(), 4);
}

// Byte FFh by direct console output would be DOS's console input request: it would show
// nothing and take the waiting key.
TEST(LocalOutput, ByteFFIsShownAndLeavesAWaitingKeyAlone) {
    TestMachine machine;
    machine.pressKey('k');
    machine.run([] {
        localMode = 1;
        sendChar(0xFF);
        sendText("\xff!");
    });
    EXPECT_EQ(machine.charAt(0, 0), 0xFF);
    EXPECT_EQ(machine.charAt(0, 1), 0xFF);
    EXPECT_EQ(machine.charAt(0, 2), '!');
    EXPECT_EQ(machine.keysWaiting(), 1u);
}

// A remote line opened by the driver itself, so that each primitive's bytes can be told
// apart on both channels.
class RemoteOutput : public GateFixture {
protected:
    TestLine* line = nullptr;
    void SetUp() override { line = &caller(2); }
    // Sets the mode and the port fields, opens the line, and only then calls write, so that write
    // finds the port ready.
    int runOnLine(bool ansi, void (*write)()) {
        return machine.run([=] {
            localMode = 0;
            ansiMode = ansi;
            SessionInfo.comIndex = 1;
            SessionInfo.portRate = 2400;
            comOpen(1200, 0, 0);
            comSetLine(0, 8);
            write();
        });
    }
};

TEST_F(RemoteOutput, LineSendsTextNewlineThenBellToTheCallerOnly) {
    runOnLine(false, [] { sendLine("Hi", 1, 1); });
    EXPECT_EQ(line->received(), "Hi\r\n\a");
    EXPECT_THAT(screen(), HasSubstr("Hi"));
}

TEST_F(RemoteOutput, CursorLeftIsOneStepAtATimeOnBothChannels) {
    runOnLine(true, [] {
        cursorLeft(1, 3);
        ansiMode = 0;
        cursorLeft(1, 2);
        cursorLeft(0, 1);
    });
    // With ANSI, three steps are three one-column sequences and not one for three columns. Without
    // it, two steps are two bare backspaces, and the erasing step is backspace, blank, backspace.
    EXPECT_EQ(line->received(), "\x1b[1D\x1b[1D\x1b[1D\b\b\b \b");
}

TEST_F(RemoteOutput, ColourWithoutAnsiReachesNeitherChannel) {
    runOnLine(false, [] {
        sendColour(COLOUR_RED);
        sendChar('x');
        sendFileChar('\n');
        eraseChars(1);
    });
    EXPECT_EQ(line->received(), "x\n\b \b");
}

TEST_F(RemoteOutput, LocalSessionNeverTouchesTheLine) {
    machine.run([] {
        localMode = 1;
        SessionInfo.comIndex = 1;
        // The port is opened all the same, so the silence checked below is due to localMode and
        // not to a closed port.
        comOpen(1200, 0, 0);
        sendLine("Hi", 1, 1);
        sendChar('x');
        cursorLeft(1, 1);
    });
    EXPECT_EQ(line->received(), "");
}

}  // namespace
