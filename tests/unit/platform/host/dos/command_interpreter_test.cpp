// The command interpreter on its pseudo-terminal: output through the console driver and
// int 10h (so a hook there keeps the status rows), input from the local keyboard, its exit
// status returned.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/pc.h"
#include "platform/testing/test_machine.h"

namespace {

enum : uint8_t {
    VIDEO = 0x10,
    SET_CURSOR = 0x02,
    GET_CURSOR = 0x03,
    SCROLL_UP = 0x06,
    WRITE_CHAR = 0x0A,
    TELETYPE = 0x0E
};
const uint8_t kLastWindowRow = 22;

FarPtr savedVideo;

// A hook in the manner of a door's: the window is rows 0-22, rows 23 and 24 are its own.
// It reads the cursor with a video call of its own, which comes back through the hook, and
// every such call is a safe point.
void keepStatusRows(REGS* r) {
    if (r->h.ah == TELETYPE && r->h.al == '\n') {
        REGS where = {};
        where.h.ah = GET_CURSOR;
        pcInt(VIDEO, &where);
        if (where.h.dh == kLastWindowRow) {
            REGS scroll = {};
            scroll.h.ah = SCROLL_UP;
            scroll.h.al = 1;
            scroll.h.bh = 0x07;
            scroll.h.dh = kLastWindowRow;
            scroll.h.dl = 79;
            pcChain(savedVideo, &scroll);
            return;
        }
    }
    if ((r->h.ah == SCROLL_UP || r->h.ah == SET_CURSOR) && r->h.dh > kLastWindowRow)
        r->h.dh = kLastWindowRow;
    pcChain(savedVideo, r);
}

void writeAt(int row, const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        REGS r = {};
        r.h.ah = SET_CURSOR;
        r.h.dh = uint8_t(row);
        r.h.dl = uint8_t(i);
        pcInt(VIDEO, &r);
        r = REGS{};
        r.h.ah = WRITE_CHAR;
        r.h.al = uint8_t(text[i]);
        r.x.cx = 1;
        pcInt(VIDEO, &r);
    }
}

class CommandInterpreter : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("COMSPEC", "/bin/sh", 1);
        pc.setTimeLimit(1e9);  // the child runs in real time while the virtual clock jumps
    }
    TestMachine pc;
};

TEST_F(CommandInterpreter, OutputScrollsTheWindowAndLeavesTheStatusRows) {
    int status = -99;
    pc.run([&] {
        writeAt(23, "STATUS ROW ONE");
        writeAt(24, "STATUS ROW TWO");
        savedVideo = pcGetVector(VIDEO);
        pcSetVector(VIDEO, pcMakeHandler(keepStatusRows));
        REGS home = {};
        home.h.ah = SET_CURSOR;
        pcInt(VIDEO, &home);
        status = dosSystem(
            "i=1; while [ $i -le 40 ]; do echo \"\033[1;33mline $i\"; i=$((i+1)); done; exit 3");
    });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(pc.screenRow(21).substr(0, 8), "line 40 ");
    EXPECT_EQ(pc.screenRow(0).substr(0, 8), "line 19 ");
    EXPECT_EQ(pc.attrAt(21, 0), 0x0E);  // the child's colour went through the driver
    EXPECT_EQ(pc.screenRow(23).substr(0, 15), "STATUS ROW ONE ");
    EXPECT_EQ(pc.screenRow(24).substr(0, 15), "STATUS ROW TWO ");
}

TEST_F(CommandInterpreter, CommandAloneIsAnInteractiveShellFedByTheLocalKeyboard) {
    pc.typeText("echo typed-$((6*7)) $TERM $(stty size)\rexit 5\r");
    int status = -99;
    pc.run([&] { status = dosSystem("COMMAND"); });
    EXPECT_EQ(status, 5);
    EXPECT_NE(pc.screenText().find("typed-42 ansi 23 80"), std::string::npos) << pc.screenText();
    EXPECT_EQ(pc.keysWaiting(), 0u);
}

// Keys typed while the child reads nothing wait for it: its terminal's input queue fills,
// and the rest stay in the keyboard until the child reads again.
TEST_F(CommandInterpreter, KeysTypedWhileTheChildReadsNothingWaitForIt) {
    const std::string typed = "60000";  // far more than the terminal's queue holds
    pc.whenScreenShows("ready", [&] { pc.typeText(std::string(std::stoul(typed), 'k')); });
    int status = -99;
    pc.run([&] {
        status = dosSystem(("stty raw -echo; echo ready; sleep 1; "
                            "echo \"got $(timeout --foreground 5 head -c " +
                            typed + " | wc -c)\"")
                               .c_str());
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(pc.screenText().find("got " + typed), std::string::npos) << pc.screenText();
    EXPECT_EQ(pc.keysWaiting(), 0u);
}

// A child that ends in the middle of an escape sequence takes the sequence with it: what
// the program writes afterwards is shown, not read as the rest of the child's sequence.
TEST_F(CommandInterpreter, ASequenceTheChildLeftUnfinishedEndsWithIt) {
    const char* const unfinished[] = {"\\033", "\\033[1;3", "\\033]0;a title",
                                      "\\033]0;a title\\033"};
    const int cases = int(sizeof unfinished / sizeof unfinished[0]);
    pc.run([&] {
        for (int i = 0; i < cases; i++) {
            dosSystem((std::string("printf 'child done") + unfinished[i] + "'").c_str());
            dosPrintf("\nBack in the program %d\n", i);
        }
    });
    for (int i = 0; i < cases; i++)
        EXPECT_NE(pc.screenText().find("\nBack in the program " + std::to_string(i)),
                  std::string::npos)
            << unfinished[i] << "\n"
            << pc.screenText();
}

// A child that prints without pause does not hold the machine: its output is taken a block
// at a time with safe points between (keys, the caller's line, the screen), so a key typed
// while the flood runs reaches the child before the flood is over.
TEST_F(CommandInterpreter, AKeyTypedDuringAnOutputFloodReachesTheChildWhileItLasts) {
    // 20 MB come in some 5000 blocks; the key is typed at the 1000th safe point of the flood.
    int safePointsDuringTheFlood = 0;
    pc.when(
        [&] {
            return pc.screenText().find("ping") != std::string::npos &&
                   ++safePointsDuringTheFlood == 1000;
        },
        [&] { pc.typeText("k\r"); });
    int status = -99;
    pc.run([&] {
        status = dosSystem(
            "stty -echo; f=$(mktemp); (yes ping | head -c 20000000; echo over > \"$f\") & "
            "IFS= read -r x; [ -s \"$f\" ] && late=1; rm -f \"$f\"; trap '' TERM; kill 0; "
            "[ \"$x\" = k ] && [ -z \"$late\" ] && exit 7; exit 8");
    });
    EXPECT_EQ(status, 7) << "the key reached the child only after the flood";
}

// Output that keeps coming while the driver is still showing a block is shown after that
// block, never inside it: the last rows read as the child wrote them.
TEST_F(CommandInterpreter, OutputArrivingWhileABlockIsShownComesAfterIt) {
    const int lines = 20000;
    int status = -99;
    pc.run([&] {
        savedVideo = pcGetVector(VIDEO);
        pcSetVector(VIDEO, pcMakeHandler(keepStatusRows));
        status = dosSystem(("seq 1 " + std::to_string(lines)).c_str());
    });
    EXPECT_EQ(status, 0);
    std::string expected, shown;
    for (int row = 0; row < kLastWindowRow; row++) {
        expected += std::to_string(lines - kLastWindowRow + 1 + row) + "\n";
        std::string text = pc.screenRow(row);
        shown += text.substr(0, text.find_last_not_of(' ') + 1) + "\n";
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(CommandInterpreter, AMissingInterpreterGivesMinusOne) {
    setenv("COMSPEC", "/nonexistent/COMMAND.COM", 1);
    int status = 0;
    pc.run([&] { status = dosSystem("echo never"); });
    EXPECT_EQ(status, -1);
}

}  // namespace
