// The operator at the Windows console: TOLVEK.EXE under wine in tmux, a local session at its
// key prompt, the operator's keys sent as a terminal sends them and the console read back as
// the terminal shows it (wine draws the console there).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "tests/support/e2e/tmux_console.h"
#include "tests/support/program/gate_files.h"
#include "tests/win/wine_run.h"

namespace {

const char kAnyKey[] = "Press [Any Key] To Continue";
// wine's terminal input reads Home and End as xterm sends them.
const char kHome[] = "\033[H";
const char kEnd[] = "\033[F";

class WindowsOperatorConsole : public ::testing::Test {
protected:
    TmuxConsole console;
    DropFile dropFile;
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        std::string missing = windowsProgramsMissing({TOLVEK_WINDOWS_BINARY});
        if (!missing.empty()) GTEST_SKIP() << missing;
        dropFile.local();
    }
    // TOLVEK.EXE with the scratch directory as drive C:, and these settings.
    void start(const std::string& settings = "") {
        console.writeFile("TOLVEK.CNF", ConfigFile().text());
        console.writeFile("BBS/DOOR.SYS", dropFile.text());
        console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n\xC9\xCD\xCD\xBB \xB0\xB1\xB2\r\n");
        console.run("LC_ALL=C.UTF-8 TOLVEK_DRIVE_C=" + shellQuote(windowsPath(console.dir())) +
                    " " + settings + " " + wineCommand("run") + " " +
                    shellQuote(TOLVEK_WINDOWS_BINARY) + " TOLVEK.CNF");
    }
    void startAtThePrompt() {
        start();
        ASSERT_TRUE(console.waitFor(kAnyKey)) << console.screen();
    }
};

TEST_F(WindowsOperatorConsole, ShowsTheTextFileInCodePage437AndTheStatusRows) {
    startAtThePrompt();
    EXPECT_NE(console.screen().find("╔══╗ ░▒▓"), std::string::npos) << console.screen();
    EXPECT_NE(console.row(23).find("JOHN SMITH"), std::string::npos) << console.screen();
    EXPECT_NE(console.row(24).find("[End]=Keys"), std::string::npos) << console.screen();
    console.type("x");
    EXPECT_EQ(console.exitCode(), 157);
    // The last picture stays on the operator's screen.
    EXPECT_NE(console.screen().find("JOHN SMITH"), std::string::npos) << console.screen();
}

TEST_F(WindowsOperatorConsole, StatusPagesFollowEndPgDnAndHome) {
    startAtThePrompt();
    console.type(kEnd);
    ASSERT_TRUE(console.waitFor("[F5] = Dos Shell")) << console.screen();
    EXPECT_NE(console.row(24).find("[CF10] = Answer Page"), std::string::npos);
    console.keys({"PgDn"});
    ASSERT_TRUE(console.waitFor("Pwrd :")) << console.screen();
    console.type(kHome);
    ASSERT_TRUE(console.waitFor("[End]=Keys")) << console.screen();
    console.type("x");
    EXPECT_EQ(console.exitCode(), 157);
}

TEST_F(WindowsOperatorConsole, UpAndDownChangeTheCallersTime) {
    dropFile.set(19, "5");  // minutes left
    startAtThePrompt();
    console.keys({"Up", "Down"});
    console.type(kEnd);  // a key that shows the two above have been taken
    ASSERT_TRUE(console.waitFor("[F5] = Dos Shell")) << console.screen();
    EXPECT_EQ(console.screen().find("Your Time Has Expired!"), std::string::npos);
    console.keys({"Down"});
    EXPECT_TRUE(console.waitFor("Your Time Has Expired!")) << console.screen();
    EXPECT_EQ(console.exitCode(), 0);
}

// The caller's line on the console's own standard handles: the caller would type on the
// operator's keyboard, so the console is refused at once.
TEST_F(WindowsOperatorConsole, RefusesTheConsoleWhenTheCallersLineIsOnIt) {
    start("TOLVEK_COM1=stdio TOLVEK_CONSOLE=tty");
    EXPECT_EQ(console.exitCode(), 1);
    EXPECT_NE(console.screen().find("caller's line"), std::string::npos) << console.screen();
}

}  // namespace
