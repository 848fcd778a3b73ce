// The operator at a real terminal: the finished binary in tmux, its keys sent as a terminal
// sends them, the screen read back as the terminal shows it.
#include <gtest/gtest.h>

#include "tests/support/program/gate_files.h"
#include "tests/support/e2e/tmux_console.h"

namespace {

const char kAnyKey[] = "Press [Any Key] To Continue";

// A local session (COM0:) in the notice-only mode, waiting at its key prompt.
class OperatorConsole : public ::testing::Test {
protected:
    TmuxConsole console;
    DropFile dropFile;
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        dropFile.local();
    }
    void startAtThePrompt(const std::vector<std::string>& env = {}) {
        console.writeFile("TOLVEK.CNF", ConfigFile().text());
        console.writeFile("BBS/DOOR.SYS", dropFile.text());
        console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n");
        console.start(env);
        ASSERT_TRUE(console.waitFor(kAnyKey)) << console.screen();
    }
};

TEST_F(OperatorConsole, StatusPagesFollowEndPgDnAndHome) {
    startAtThePrompt();
    EXPECT_NE(console.row(23).find("JOHN SMITH"), std::string::npos) << console.screen();
    EXPECT_NE(console.row(24).find("[End]=Keys"), std::string::npos) << console.screen();
    console.keys({"End"});
    ASSERT_TRUE(console.waitFor("[F5] = Dos Shell")) << console.screen();
    EXPECT_NE(console.row(24).find("[CF10] = Answer Page"), std::string::npos);
    console.keys({"PgDn"});
    ASSERT_TRUE(console.waitFor("Pwrd :")) << console.screen();
    console.keys({"Home"});
    ASSERT_TRUE(console.waitFor("[End]=Keys")) << console.screen();
    EXPECT_NE(console.row(23).find("JOHN SMITH"), std::string::npos);
    console.type("x");
    EXPECT_EQ(console.exitCode(), 157);
}

TEST_F(OperatorConsole, UpAndDownChangeTheCallersTime) {
    dropFile.set(19, "5");  // minutes left
    startAtThePrompt();
    console.keys({"Up", "Down"});
    console.keys({"End"});  // a key that shows the two above have been taken
    ASSERT_TRUE(console.waitFor("[F5] = Dos Shell")) << console.screen();
    EXPECT_EQ(console.screen().find("Your Time Has Expired!"), std::string::npos);
    console.keys({"Down"});
    EXPECT_TRUE(console.waitFor("Your Time Has Expired!")) << console.screen();
    EXPECT_EQ(console.exitCode(), 0);
}

TEST_F(OperatorConsole, F8SendsTheCallerBackToTheBbs) {
    startAtThePrompt();
    console.keys({"F8"});
    EXPECT_TRUE(console.waitFor("Returning You To The BBS")) << console.screen();
    EXPECT_TRUE(console.waitFor("Returning to Tolvek Test BBS.")) << console.screen();
    EXPECT_EQ(console.exitCode(), 0);
}

TEST_F(OperatorConsole, F5OpensAShellWithTheStatusRowsIntact) {
    startAtThePrompt({"SHELL=/bin/sh", "PS1=shell> "});
    console.keys({"F5"});
    // the prompt "shell> ", as the terminal shows it: without its trailing blank
    ASSERT_TRUE(console.waitFor("shell>")) << console.screen();
    for (int i = 0; i < 15; i++) {  // 30 rows of shell output: the window scrolls
        console.type("echo shell line " + std::to_string(i));
        console.keys({"Enter"});
    }
    ASSERT_TRUE(console.waitFor("shell line 14\n")) << console.screen();
    EXPECT_NE(console.row(23).find("JOHN SMITH"), std::string::npos) << console.screen();
    EXPECT_NE(console.row(24).find("[End]=Keys"), std::string::npos) << console.screen();
    console.type("exit");
    console.keys({"Enter"});
    EXPECT_TRUE(console.waitFor("I'm Back!")) << console.screen();
    console.type("x");
    EXPECT_EQ(console.exitCode(), 157);
}

}  // namespace
