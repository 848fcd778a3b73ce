// How the node takes the operator's terminal and lets it go: the terminal already open on
// standard input and output is used, so a user who reached it through su or sudo -u (and
// may not open the device itself) gets the console; a terminal that cannot be drawn on is
// an error on the terminal with exit status 1, never a silent headless run; a terminal
// that hangs up ends the call even when no SIGHUP reaches the node; and the last picture
// stays whole, the shell's prompt on a clean line below it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/tmux_console.h"
#include "tests/support/program/gate_files.h"

namespace {

const char kAnyKey[] = "Press [Any Key] To Continue";

bool has(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

class TerminalAccess : public ::testing::Test {
protected:
    TmuxConsole console;
    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        DropFile dropFile;
        dropFile.local();
        console.writeFile("TOLVEK.CNF", ConfigFile().text());
        console.writeFile("BBS/DOOR.SYS", dropFile.text());
        console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n");
    }
    std::string tolvek(const std::string& settings = "") const {
        return "env TOLVEK_DRIVE_C=" + shellQuote(console.dir()) + " " + settings + " " +
               shellQuote(TOLVEK_BINARY) + " TOLVEK.CNF";
    }
};

// As after su or sudo -u: the terminal's device belongs to someone else. Root becomes
// nobody; anyone else closes his own terminal's device to himself.
TEST_F(TerminalAccess, AUserWhoMayNotOpenTheTerminalDeviceStillGetsTheConsole) {
    std::string command;
    if (getuid() == 0) {
        ASSERT_EQ(system(("chmod 0777 " + shellQuote(console.dir())).c_str()), 0);
        command = "env TOLVEK_DRIVE_C=" + shellQuote(console.dir()) +
                  " setpriv --reuid=65534 --regid=65534 --clear-groups " +
                  shellQuote(TOLVEK_BINARY) + " TOLVEK.CNF";
    } else {
        command = "chmod 0 \"$(tty)\" && " + tolvek();
    }
    console.run(command);
    ASSERT_TRUE(console.waitFor(kAnyKey)) << console.screen();
    EXPECT_TRUE(has(console.row(24), "[End]=Keys")) << console.screen();
    console.type("x");
    EXPECT_EQ(console.exitCode(), 157);
}

TEST_F(TerminalAccess, ATerminalThatCannotBeDrawnOnIsAnErrorNotAHeadlessRun) {
    console.run(tolvek("TERM=no-such-terminal"));
    EXPECT_EQ(console.exitCode(), 1) << console.screen();
    EXPECT_TRUE(has(console.screen(), "the terminal type no-such-terminal is unknown"))
        << console.screen();
}

// A terminal that cannot move its cursor would get the screen as one garbled line.
TEST_F(TerminalAccess, ATerminalWithoutCursorAddressingIsRefused) {
    console.run(tolvek("TERM=dumb"));
    EXPECT_EQ(console.exitCode(), 1) << console.screen();
    EXPECT_TRUE(has(console.screen(), "the terminal type dumb cannot move the cursor"))
        << console.screen();
}

// Found before a listen: port waits, not when the caller has come: the node would wait on,
// and the caller be dropped as soon as he arrived.
TEST_F(TerminalAccess, ATerminalThatCannotBeDrawnOnIsRefusedBeforeTheWaitForACaller) {
    console.writeFile("BBS/DOOR.SYS", DropFile().remote(2).text());
    std::string port = std::to_string(freeLoopbackPort());
    console.run(tolvek("TERM=no-such-terminal TOLVEK_COM2=listen:127.0.0.1:" + port));
    EXPECT_EQ(console.exitCode(), 1) << console.screen();
    EXPECT_TRUE(has(console.screen(), "the terminal type no-such-terminal is unknown"))
        << console.screen();
}

// A BBS runner that catches SIGHUP and waits for its door: the kernel signals only the
// session leader, so the node learns of the hang-up from the terminal alone.
TEST_F(TerminalAccess, AHangUpWithoutSighupEndsTheCallWithErrorlevelZero) {
    TmuxPane pane(80, 25,
                  "cd " + shellQuote(console.dir()) + " && trap '' HUP; " + tolvek() +
                      "; echo $? > exit.code");
    ASSERT_TRUE(pane.waitFor(kAnyKey)) << pane.text();
    pane.close();
    EXPECT_EQ(console.exitCode(), 0);
}

// The client on a terminal that hangs up without a SIGHUP detaches, and the call goes on.
TEST_F(TerminalAccess, AHangUpWithoutSighupDetachesTheClient) {
    // The node in a session of its own, as a BBS starts a headless node: the terminal's
    // session ending hangs up nothing of it.
    std::string dir = shellQuote(console.dir());
    std::string node = "setsid " + tolvek("TOLVEK_CONSOLE=socket:" + dir + "/node.sock") +
                       " </dev/null >/dev/null 2>&1 & echo $! > node.pid; ";
    std::string attach = "until [ -S node.sock ]; do sleep 0.1; done; " +
                         shellQuote(TOLVEK_CONSOLE_CLIENT) + " node.sock 2>/dev/null";
    TmuxPane pane(80, 25,
                  "cd " + dir + " && trap '' HUP; " + node + attach + "; echo $? > exit.code");
    ASSERT_TRUE(pane.waitFor(kAnyKey)) << pane.text();
    pane.close();
    EXPECT_EQ(console.exitCode(), 0);
    std::string nodeAlive = "kill -0 $(cat " + dir + "/node.pid)";
    EXPECT_EQ(system(nodeAlive.c_str()), 0) << "the call goes on";
    EXPECT_EQ(system(("kill $(cat " + dir + "/node.pid)").c_str()), 0);
}

TEST_F(TerminalAccess, TheLastPictureStaysWholeWithThePromptOnACleanLineBelow) {
    console.run(tolvek() + "; printf 'after=%s' $?");
    ASSERT_TRUE(console.waitFor(kAnyKey)) << console.screen();
    console.type("x");
    ASSERT_TRUE(console.waitFor("after=157")) << console.screen();
    // The picture went up one row to make room for the line below it.
    EXPECT_TRUE(has(console.row(22), "JOHN SMITH")) << console.screen();
    EXPECT_TRUE(has(console.row(23), "[End]=Keys")) << console.screen();
    EXPECT_EQ(console.row(24), "after=157") << console.screen();
    std::string colours = console.screenWithColours();
    size_t at = colours.rfind("after=157");
    ASSERT_NE(at, std::string::npos);
    std::string lastLine = colours.substr(colours.rfind('\n', at) + 1);
    EXPECT_FALSE(has(lastLine, "47m")) << "no grey bar on the prompt's line: " << lastLine;
}

}  // namespace
