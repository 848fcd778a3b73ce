// The caller's terminal as a BBS caller's: 80 x 25, code page 437, ANSI-BBS. A whole ANSI
// call over telnet on the finished binary, and the caller's screen at its end, cell by cell:
// the characters where they belong and each in its colour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/e2e/remote_call.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// PC text attributes: foreground colour, background colour times 16.
enum Attribute {
    GREEN = 2,
    BRIGHT_GREEN = 10,
    BRIGHT_CYAN = 11,
    BRIGHT_RED = 12,
    BRIGHT_YELLOW = 14,
    BRIGHT_WHITE = 15,
    ON_BLUE = 16,
};

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; i++) out += s;
    return out;
}

// A box in CP437 double lines with a title on blue, a shaded bar and six rules: ten lines.
std::string boxArt() {
    const std::string top = "\xC9" + repeated("\xCD", 38) + "\xBB";
    const std::string bottom = "\xC8" + repeated("\xCD", 38) + "\xBC";
    std::string art = "\x1b[1;36m" + top + "\r\n";
    art += "\xBA\x1b[44;33m   TOLVEK TEST BBS  -  MEMBERS ONLY   \x1b[40;36m\xBA\r\n";
    art += bottom + "\r\n";
    art += "\x1b[0;32m\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB\x1b[1;37m Read the rules first \x1b[0;32m"
           "\xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0\r\n";
    for (int i = 1; i <= 6; i++) art += "\x1b[0;1;33mRule " + std::to_string(i) + ": be kind.\r\n";
    return art;
}

// Mode 2 (SESAME) for an ANSI caller on COM2 with 8 lines a page; NOTICE.TXT has its "G"
// companion with the art. The caller answers the MORE prompt, misses the password once, then
// types it.
class BbsCallerCall : public ::testing::Test {
protected:
    GateDirectory dir;
    Caller caller{true};
    std::unique_ptr<GateProcess> gate;

    void SetUp() override {
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2);
        drop.set(DropFile::PAGE_LENGTH, "8");
        dir.writeGateFiles(config, drop, "NOTICE.TXT", "Plain notice for callers without ANSI\r\n");
        dir.write("NOTICE.TXTG", boxArt());
        uint16_t port = freeLoopbackPort();
        std::string line = "listen:127.0.0.1:" + std::to_string(port) + ",telnet";
        gate = std::make_unique<GateProcess>(
            dir, std::map<std::string, std::string>{{"TOLVEK_COM2", line}});
        ASSERT_TRUE(caller.connectTo(port));
    }

    void callToTheDoor() {
        ASSERT_TRUE(caller.waitFor("MORE - ")) << caller.received();
        caller.type("y");
        ASSERT_TRUE(caller.waitFor("Please enter password: ")) << caller.received();
        caller.type("guess\r");
        ASSERT_TRUE(caller.waitFor("Only 4 tries left.")) << caller.received();
        ASSERT_TRUE(
            caller.waitFor("Please enter password: ", 10, caller.received().find("Only 4")));
        caller.type("sesame\r");
        ASSERT_TRUE(caller.waitFor("Welcome to the door.")) << caller.received();
        caller.readToEnd();
        ASSERT_EQ(gate->waitExit(), 157);
    }
};

TEST_F(BbsCallerCall, ArtPromptsAndMessagesLeaveTheirCellsAndColours) {
    callToTheDoor();
    TerminalScreen screen = renderBbsTerminal(caller.received());
    SCOPED_TRACE(screen.text());
    int top, left;
    ASSERT_TRUE(screen.find("\u2554", &top, &left)) << "no box corner: the art was not shown";
    EXPECT_EQ(left, 0);

    // the box: double lines in bright cyan, the title bright yellow on blue
    EXPECT_EQ(screen.row(top), "\u2554" + repeated("\u2550", 38) + "\u2557");
    EXPECT_EQ(screen.glyph(top + 1, 0), "\u2551");
    EXPECT_EQ(screen.glyph(top + 1, 39), "\u2551");
    EXPECT_EQ(screen.row(top + 2), "\u255a" + repeated("\u2550", 38) + "\u255d");
    for (int c : {0, 1, 38, 39}) EXPECT_EQ(screen.attribute(top, c), BRIGHT_CYAN) << c;
    EXPECT_EQ(screen.attribute(top + 1, 39), BRIGHT_CYAN);
    EXPECT_EQ(screen.attributeOf("TOLVEK TEST BBS  -  MEMBERS ONLY"), ON_BLUE + BRIGHT_YELLOW);
    EXPECT_EQ(screen.attribute(top + 1, 1), ON_BLUE + BRIGHT_YELLOW) << "the title's blanks";

    // the shaded bar: block characters in green around bright white words
    EXPECT_EQ(screen.row(top + 3),
              "\u2591\u2591\u2592\u2592\u2593\u2593\u2588\u2588 Read the rules first "
              "\u2588\u2588\u2593\u2593\u2592\u2592\u2591\u2591");
    EXPECT_EQ(screen.attributeOf("\u2591\u2591\u2592\u2592\u2593\u2593\u2588\u2588"), GREEN);
    EXPECT_EQ(screen.attributeOf("Read the rules first"), BRIGHT_WHITE);

    // the MORE prompt after the eighth line was erased and the ninth took its place
    EXPECT_THAT(screen.text(), Not(HasSubstr("MORE")));
    EXPECT_THAT(screen.text(), Not(HasSubstr("Plain notice")));
    for (int i = 1; i <= 6; i++)
        EXPECT_EQ(screen.row(top + 3 + i), "Rule " + std::to_string(i) + ": be kind.");
    EXPECT_EQ(screen.attributeOf("Rule 5: be kind."), BRIGHT_YELLOW);

    // the two tries: prompts in bright green, dots in bright white, the refusal in red
    int first, second, c;
    ASSERT_TRUE(screen.find("Please enter password: .....", &first, &c));
    ASSERT_TRUE(screen.find("Please enter password: ......", &second, &c));
    EXPECT_EQ(screen.row(first), "Please enter password: .....");
    EXPECT_EQ(screen.row(second), "Please enter password: ......");
    EXPECT_EQ(screen.attributeOf("Please enter password:"), BRIGHT_GREEN);
    EXPECT_EQ(screen.attributeOf("......"), BRIGHT_WHITE);
    EXPECT_EQ(screen.attributeOf("Wrong Password!"), BRIGHT_RED);
    EXPECT_EQ(screen.attributeOf("Only 4 tries left."), BRIGHT_YELLOW);
    EXPECT_EQ(screen.attributeOf("Welcome to the door."), BRIGHT_WHITE);
    EXPECT_GT(second, first);
}

}  // namespace
