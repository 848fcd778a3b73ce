// The operator's terminal is not always 80 x 25: an 80 x 24 window (the usual default)
// still shows the status rows and says how big it must be, a larger one shows the whole
// screen, and a window resized during a call is redrawn for its new size, both ways. The
// same holds for tolvek-console attached to a headless node.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "tests/support/e2e/tmux_console.h"
#include "tests/support/program/gate_files.h"

namespace {

const char kAnyKey[] = "Press [Any Key] To Continue";
const char kTooSmall[] = "Tolvek needs 80x25; this terminal is 80x24 (a row hidden)";
const std::string kClient = TOLVEK_CONSOLE_CLIENT;

// A bound for a loaded machine, not a timing.
bool waitUntilGone(const TmuxConsole& console, const std::string& text) {
    for (int i = 0; i < 400; i++) {
        if (console.screen().find(text) == std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

// A local session in the notice-only mode, its text file one line long, so that the
// screen's top row is blank and the text stands on its second row.
class TerminalSize : public ::testing::Test {
protected:
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    }
    void writeFiles(TmuxConsole& console) {
        DropFile dropFile;
        dropFile.local();
        console.writeFile("TOLVEK.CNF", ConfigFile().text());
        console.writeFile("BBS/DOOR.SYS", dropFile.text());
        console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n");
    }
    // The node on a terminal of this size, waiting at its key prompt.
    TmuxConsole& startAtThePrompt(int columns, int rows) {
        console = std::make_unique<TmuxConsole>(columns, rows);
        writeFiles(*console);
        console->start();
        EXPECT_TRUE(console->waitFor(kAnyKey)) << console->screen();
        return *console;
    }
    void pressAKeyToEnd() {
        console->type("x");
        EXPECT_EQ(console->exitCode(), 157);
    }
    // The operator's two status rows on terminal rows `first` and `first` + 1.
    static void expectStatusRowsAt(const TmuxConsole& console, int first) {
        EXPECT_TRUE(has(console.row(first), "JOHN SMITH")) << first << "\n" << console.screen();
        EXPECT_TRUE(has(console.row(first + 1), "[End]=Keys")) << first << "\n" << console.screen();
    }
    std::unique_ptr<TmuxConsole> console;
};

TEST_F(TerminalSize, EightyByTwentyFourShowsTheStatusRowsAndSaysOnceHowBigItMustBe) {
    TmuxConsole& console = startAtThePrompt(80, 24);
    expectStatusRowsAt(console, 22);
    ASSERT_TRUE(console.waitFor(kTooSmall)) << console.screen();
    EXPECT_EQ(console.row(0).find(kTooSmall), 0u) << console.screen();
    // The notice has the top row to itself: the screen moves down a row, and blank rows
    // below the text make room for it.
    EXPECT_TRUE(has(console.row(2), "Welcome, caller.")) << console.screen();
    // The notice goes; the screen's blank top row is back, a blank row below the text stays
    // hidden.
    ASSERT_TRUE(waitUntilGone(console, kTooSmall)) << console.screen();
    EXPECT_TRUE(has(console.row(1), "Welcome, caller.")) << console.screen();
    expectStatusRowsAt(console, 22);
    console.keys({"End"});
    ASSERT_TRUE(console.waitFor("[F5] = Dos Shell")) << console.screen();
    EXPECT_FALSE(has(console.screen(), kTooSmall)) << "said once, not at every redraw";
    pressAKeyToEnd();
}

TEST_F(TerminalSize, ALargerTerminalShowsTheWholeScreenAtItsTopLeft) {
    TmuxConsole& console = startAtThePrompt(100, 30);
    EXPECT_TRUE(has(console.row(1), "Welcome, caller.")) << console.screen();
    expectStatusRowsAt(console, 23);
    EXPECT_FALSE(has(console.screen(), "Tolvek needs")) << console.screen();
    pressAKeyToEnd();
}

TEST_F(TerminalSize, AResizeDuringTheCallRedrawsForTheNewSizeBothWays) {
    TmuxConsole& console = startAtThePrompt(80, 25);
    expectStatusRowsAt(console, 23);

    console.resize(80, 24);
    ASSERT_TRUE(console.waitFor(kTooSmall)) << console.screen();
    expectStatusRowsAt(console, 22);

    console.resize(100, 30);
    ASSERT_TRUE(waitUntilGone(console, kTooSmall)) << console.screen();
    EXPECT_TRUE(has(console.row(1), "Welcome, caller.")) << console.screen();
    expectStatusRowsAt(console, 23);
    EXPECT_EQ(console.row(25), "") << "nothing below the screen\n" << console.screen();

    console.resize(70, 24);
    // The notice cut to the terminal's 70 columns.
    ASSERT_TRUE(console.waitFor("Tolvek needs 80x25; this terminal is 70x24 (a row, right 10 col"))
        << console.screen();
    EXPECT_TRUE(has(console.row(22), "JOHN SMITH")) << console.screen();

    console.resize(80, 25);
    ASSERT_TRUE(waitUntilGone(console, "Tolvek needs")) << console.screen();
    expectStatusRowsAt(console, 23);
    pressAKeyToEnd();
}

// The demo's first page fills the window down to its MORE prompt; at 80x24 its first line
// stays in sight, with the notice and after it: blank rows of the page go instead.
TEST_F(TerminalSize, TheDemosFirstLineIsSeenAtEightyByTwentyFour) {
    console = std::make_unique<TmuxConsole>(80, 24);
    console->run("sh " + shellQuote(std::string(TOLVEK_SOURCE_DIR) + "/examples/demo.sh") + " " +
                 shellQuote(TOLVEK_BINARY));
    ASSERT_TRUE(console->waitFor("MORE - [Y]es")) << console->screen();
    EXPECT_TRUE(has(console->screen(), kTooSmall)) << console->screen();
    EXPECT_TRUE(has(console->row(1), "Welcome to the Tolvek demo.")) << console->screen();
    ASSERT_TRUE(waitUntilGone(*console, kTooSmall)) << console->screen();
    EXPECT_TRUE(has(console->row(0), "Welcome to the Tolvek demo.")) << console->screen();
    EXPECT_TRUE(has(console->row(21), "MORE - [Y]es")) << console->screen();
    EXPECT_TRUE(has(console->row(22), "JANE DOE")) << console->screen();
    EXPECT_TRUE(has(console->row(23), "[End]=Keys")) << console->screen();
    console->keys({"F8"});
    EXPECT_EQ(console->exitCode(), 0);
}

// tolvek-console draws through the same console, so it keeps the status rows too.
TEST_F(TerminalSize, TheAttachedClientAtEightyByTwentyFourShowsTheStatusRows) {
    console = std::make_unique<TmuxConsole>(80, 24);
    writeFiles(*console);
    // The node goes to the background in the scratch directory; the client stays where the
    // shell started, so its paths are written out whole.
    std::string dir = shellQuote(console->dir());
    std::string node = "env TOLVEK_DRIVE_C=" + dir + " TOLVEK_CONSOLE=socket:" + dir +
                       "/node.sock " + shellQuote(TOLVEK_BINARY) +
                       " TOLVEK.CNF </dev/null >/dev/null 2>&1 & ";
    std::string attach = "until [ -S " + dir + "/node.sock ]; do sleep 0.1; done; " +
                         shellQuote(kClient) + " " + dir + "/node.sock";
    console->run(node + attach);
    ASSERT_TRUE(console->waitFor(kAnyKey)) << console->screen();
    expectStatusRowsAt(*console, 22);
    EXPECT_TRUE(console->waitFor(kTooSmall)) << console->screen();
    console->resize(100, 30);
    ASSERT_TRUE(waitUntilGone(*console, kTooSmall)) << console->screen();
    expectStatusRowsAt(*console, 23);
    console->type("x");
    EXPECT_TRUE(console->waitFor("The session has ended.")) << console->screen();
}

}  // namespace
