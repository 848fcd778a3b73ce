// The Windows build's console backend in a real terminal: a small program of its own under
// wine in tmux (wine draws a console on the terminal it runs in). Keys in as BIOS pairs, the
// screen out in code page 437 and colours, the console lent to a command interpreter and
// taken back, and the operator's own screen at the end with the last picture on it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/e2e/tmux_pane.h"
#include "tests/win/wine_run.h"

namespace {

const std::string kProbe = TOLVEK_WIN_CONSOLE_PROBE;
const size_t kFirstKeyRow = 12;  // the probe shows its keys from row 12 down

struct KeyCase {
    const char* keys;   // tmux key names, or a literal sequence when it starts with Esc
    const char* shown;  // "key SCAN CHAR" as the probe shows the BIOS pair
};

class WindowsConsole : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        std::string missing = windowsProgramsMissing({kProbe});
        if (!missing.empty()) GTEST_SKIP() << missing;
        // wine draws the console in the terminal's character set: UTF-8 shows code page 437.
        pane = std::make_unique<TmuxPane>(80, 25,
                                          "LC_ALL=C.UTF-8 " + wineCommand("run") + " " +
                                              shellQuote(kProbe) + "; echo exit=$?; sleep 600");
        ASSERT_TRUE(pane->waitFor("ready")) << pane->text();
    }
    // The probe ends on its own, at once: a hang-up of wine takes it longer.
    void TearDown() override {
        if (!pane || pane->text().find("exit=") != std::string::npos) return;
        pane->pressKeys({"q"});
        pane->waitFor("exit=");
    }
    void expectKeys(const std::vector<KeyCase>& cases) {
        for (const KeyCase& k : cases) {
            if (k.keys[0] == '\033') pane->typeText(k.keys);
            else pane->pressKeys({k.keys});
        }
        ASSERT_TRUE(pane->waitFor(cases.back().shown)) << pane->text();
        std::string screen = pane->text();
        for (const KeyCase& k : cases)
            EXPECT_NE(screen.find(k.shown), std::string::npos) << k.keys << "\n" << screen;
    }
    std::unique_ptr<TmuxPane> pane;
};

// Ten keys at a time: the probe shows the last ten. wine reads Home and End as xterm sends
// them (its terminal input knows no "ESC [ 1 ~"), holds a lone Esc as the start of a
// sequence, and makes Ctrl-C a signal whatever the console's mode, so those three are not
// typed here.
TEST_F(WindowsConsole, KeysReachTheBiosAsPcScanAndCharacterPairs) {
    expectKeys({{"F1", "key 3B 00"},
                {"F5", "key 3F 00"},
                {"F10", "key 44 00"},
                {"S-F1", "key 54 00"},
                {"C-F2", "key 5F 00"},
                {"M-F3", "key 6A 00"},
                {"C-F10", "key 67 00"},
                {"\033[H", "key 47 00"},
                {"\033[F", "key 4F 00"},
                {"PPage", "key 49 00"}});
    expectKeys({{"NPage", "key 51 00"},
                {"Up", "key 48 00"},
                {"Down", "key 50 00"},
                {"Left", "key 4B 00"},
                {"Right", "key 4D 00"},
                {"IC", "key 52 00"},
                {"DC", "key 53 00"},
                {"C-Left", "key 73 00"},
                {"BTab", "key 0F 00"},
                {"M-x", "key 2D 00"}});
    expectKeys({{"a", "key 1E 61"},
                {"Z", "key 2C 5A"},
                {"5", "key 06 35"},
                {"Enter", "key 1C 0D"},
                {"BSpace", "key 0E 08"},
                {"Tab", "key 0F 09"},
                {"C-a", "key 1E 01"}});
}

// What a PC keyboard types that a terminal cannot, as the console's input delivers it (the
// probe writes the events there): each key once, in order, and nothing for the Alt-keypad
// digits, the keypad's cursor keys under Alt, F11, mouse and focus events.
TEST_F(WindowsConsole, KeyboardEventsBecomeBiosKeysInOrder) {
    pane->pressKeys({"i"});
    ASSERT_TRUE(pane->waitFor("key 32 6D")) << pane->text();
    std::vector<std::string> rows = rowsOf(pane->text());
    const std::vector<std::string> expected = {
        "key 00 82",  // Alt-130 on the keypad: the character, as Alt is let go
        "key 03 40",  // AltGr-Q: the @ it types
        "key 98 00",  // Alt-Up on the cursor pad
        "break",      // Ctrl-Break
        "key 2C 7A", "key 2C 7A", "key 2C 7A",  // z held: three repeats
        "key 2E 03",                            // Ctrl-C: a key of the PC
        "key 32 6D",                            // the end
    };
    ASSERT_GE(rows.size(), kFirstKeyRow + expected.size()) << pane->text();
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(rows[kFirstKeyRow + i], expected[i]) << pane->text();
}

TEST_F(WindowsConsole, DrawsCodePage437InColoursAndLeavesTheLastPictureAtTheEnd) {
    std::string screen = pane->text();
    EXPECT_NE(screen.find("╔══════════════╗"), std::string::npos) << screen;
    EXPECT_NE(screen.find("║ CONSOLE DEMO ║"), std::string::npos);
    EXPECT_NE(screen.find("░▒▓█  ↑↓"), std::string::npos);
    std::string colours = pane->textWithColours();
    EXPECT_NE(colours.find("\033[93m\033[44m╔"), std::string::npos) << "bright yellow on blue";
    EXPECT_NE(colours.find("\033[91m░"), std::string::npos) << "bright red";
    EXPECT_NE(colours.find("\033[30m\033[47m JOHN SMITH"), std::string::npos) << "black on grey";
    EXPECT_EQ(pane->format("#{cursor_flag} #{cursor_x} #{cursor_y}"), "1 0 12")
        << "the cursor where the BIOS has it";

    pane->pressKeys({"q"});
    ASSERT_TRUE(pane->waitFor("exit=7")) << pane->text();
    screen = pane->text();
    // The picture stays whole, status rows and all, and what follows comes below it.
    size_t box = screen.find("║ CONSOLE DEMO ║"), status = screen.find("[End]=Keys");
    size_t ended = screen.find("ended\nexit=7");
    EXPECT_NE(box, std::string::npos) << screen;
    EXPECT_NE(ended, std::string::npos) << screen;
    EXPECT_LT(box, status) << screen;
    EXPECT_LT(status, ended) << screen;
}

// As for F5: the child gets a blank screen and the keys, in the console's usual mode (its
// "pause" reads one key); then the picture is back and the keys are the program's again.
TEST_F(WindowsConsole, ALentConsoleComesBackWithThePictureAndTheKeys) {
    pane->pressKeys({"s"});
    ASSERT_TRUE(pane->waitFor("Press any key")) << pane->text();
    std::string screen = pane->text();
    EXPECT_NE(screen.find("in the shell"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("CONSOLE DEMO"), std::string::npos) << "not cleared\n" << screen;
    EXPECT_EQ(screen.find("JOHN SMITH"), std::string::npos) << "not cleared\n" << screen;
    pane->pressKeys({"x"});
    ASSERT_TRUE(pane->waitFor("back")) << pane->text();
    pane->pressKeys({"a"});
    ASSERT_TRUE(pane->waitFor("key 1E 61")) << pane->text();
    screen = pane->text();
    EXPECT_NE(screen.find("║ CONSOLE DEMO ║"), std::string::npos) << screen;
    EXPECT_NE(screen.find("JOHN SMITH"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("key 2D 78"), std::string::npos) << "the child's key came here too";
}

// A larger window: the console's buffer stays 80x25, drawn whole, and keys still come.
TEST_F(WindowsConsole, KeepsTheScreenWholeWhenTheWindowIsResized) {
    pane->resize(100, 30);
    pane->pressKeys({"F1"});
    ASSERT_TRUE(pane->waitFor("key 3B 00")) << pane->text();
    std::string screen = pane->text();
    EXPECT_NE(screen.find("║ CONSOLE DEMO ║"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[End]=Keys"), std::string::npos) << screen;
}

}  // namespace
