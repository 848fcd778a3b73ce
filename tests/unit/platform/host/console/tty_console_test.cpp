// The tty console in a real terminal (tmux): keys in as BIOS pairs, the screen out in code
// page 437 and CGA colours, and the terminal as it was, with the last picture and the
// shell's prompt below it, when the program ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/e2e/tmux_pane.h"

namespace {

const std::string kDemo = CONSOLE_DEMO_BINARY;

struct KeyCase {
    const char* tmuxName;
    const char* shown;  // "key SCAN CHAR" as the demo prints int 16h's AH and AL
};

class TtyConsole : public ::testing::Test {
protected:
    void startDemo() {
        pane.typeLine("clear; TOLVEK_CONSOLE=tty " + kDemo + "; echo exit=$?");
        ASSERT_TRUE(pane.waitFor("ready")) << pane.text();
    }
    void expectKeys(const std::vector<KeyCase>& cases) {
        std::vector<std::string> names;
        for (const KeyCase& k : cases) names.push_back(k.tmuxName);
        pane.pressKeys(names);
        ASSERT_TRUE(pane.waitFor(cases.back().shown)) << pane.text();
        std::string screen = pane.text();
        for (const KeyCase& k : cases)
            EXPECT_NE(screen.find(k.shown), std::string::npos) << k.tmuxName << "\n" << screen;
    }
    TmuxPane pane{100, 30};
};

TEST_F(TtyConsole, KeysReachTheBiosAsPcScanAndCharacterPairs) {
    startDemo();
    expectKeys({{"F1", "key 3B 00"},
                {"F5", "key 3F 00"},
                {"F10", "key 44 00"},
                {"C-F10", "key 67 00"},
                {"Up", "key 48 00"},
                {"Down", "key 50 00"},
                {"Left", "key 4B 00"},
                {"Right", "key 4D 00"},
                {"Home", "key 47 00"},
                {"End", "key 4F 00"},
                {"PPage", "key 49 00"},
                {"NPage", "key 51 00"}});
    expectKeys({{"a", "key 1E 61"},
                {"Z", "key 2C 5A"},
                {"5", "key 06 35"},
                {"Enter", "key 1C 0D"},
                {"BSpace", "key 0E 08"},
                {"Escape", "key 01 1B"},
                {"Tab", "key 0F 09"},
                {"C-a", "key 1E 01"}});
}

TEST_F(TtyConsole, DrawsCodePage437InCgaColoursAndLeavesTheScreenAtExit) {
    startDemo();
    std::string screen = pane.text();
    EXPECT_NE(screen.find("╔═══════════════════╗"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║  CONSOLE DEMO     ║"), std::string::npos);
    EXPECT_NE(screen.find("░▒▓█  ↑↓"), std::string::npos);
    std::string colours = pane.textWithColours();
    EXPECT_NE(colours.find("\033[93m\033[44m╔"), std::string::npos) << "bright yellow on blue";
    EXPECT_NE(colours.find("\033[91m░"), std::string::npos) << "bright red";
    EXPECT_NE(colours.find("\033[5m\033[92m↑"), std::string::npos) << "blinking bright green";
    EXPECT_EQ(pane.format("#{alternate_on}"), "0");

    pane.pressKeys({"q"});
    ASSERT_TRUE(pane.waitFor("exit=7")) << pane.text();
    screen = pane.text();
    EXPECT_NE(screen.find("║  CONSOLE DEMO     ║"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("exit=7"), screen.find("exit=7\n$")) << "the prompt follows";
    EXPECT_EQ(pane.format("#{cursor_y} #{cursor_flag} #{alternate_on}"), "26 1 0");

    pane.typeLine(
        "stty -a | tr ' ;' '\\n\\n' | grep -x -e '-*icanon' -e '-*echo' | tr '\\n' ' '; echo");
    ASSERT_TRUE(pane.waitFor("icanon echo")) << pane.text();
}

// A pasted burst is far more than the key queues hold; every key still arrives, in order.
TEST_F(TtyConsole, APastedBurstIsHeldBackNotLost) {
    startDemo();
    const int burst = 300;
    pane.typeText(std::string(burst, 'x') + "y");
    ASSERT_TRUE(pane.waitFor("key 15 79")) << pane.text();
    std::string screen = pane.text();
    std::vector<std::string> rows = rowsOf(screen);
    // The demo shows key number n on row 11 + n % 12 (rows counted from 0).
    const size_t yRow = 11 + burst % 12;
    ASSERT_GT(rows.size(), yRow) << screen;
    EXPECT_EQ(rows[yRow], "key 15 79") << "keys were lost before the y\n" << screen;
}

// Started below what the shell has written, the screen is still drawn from the top row.
TEST(TtyConsoleStart, DrawsFromTheTopRowWhereverTheShellLeftTheCursor) {
    TmuxPane pane{100, 30};
    pane.typeLine("printf 'shell line\\n%.0s' 1 2 3 4 5; TOLVEK_CONSOLE=tty " + kDemo);
    ASSERT_TRUE(pane.waitFor("ready")) << pane.text();
    std::string screen = pane.text();
    std::vector<std::string> rows = rowsOf(screen);
    ASSERT_GT(rows.size(), 3u) << screen;
    EXPECT_EQ(rows[3].find("CONSOLE DEMO"), rows[3].find("║") + 5) << screen;
    EXPECT_NE(rows[3].find("║"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("shell line"), std::string::npos) << screen;
}

TEST_F(TtyConsole, RefusesTheTerminalACallerIsOn) {
    // The typed command holds "refused=" itself, so wait for the code the shell prints.
    pane.typeLine("TOLVEK_COM1=stdio TOLVEK_CONSOLE=tty " + kDemo + " </dev/tty; echo refused=$?");
    ASSERT_TRUE(pane.waitFor("refused=1")) << pane.text();
    std::string screen = pane.text();
    EXPECT_NE(screen.find("caller"), std::string::npos) << screen;
}

}  // namespace
