// The operator and the caller at once: the finished binary with its console on a real
// terminal (tmux) and the caller on a loopback telnet line. The operator breaks in with F10
// at the password prompt, both type, both see both in their colours, Esc ends the chat and
// the call goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>

#include "tests/support/e2e/tmux_console.h"
#include "tests/support/e2e/remote_call.h"
#include "tests/support/program/caller_text.h"
#include "tests/support/program/gate_files.h"

using ::testing::HasSubstr;

namespace {

// PC text attributes of the chat's two colours and of the messages around it.
enum Attribute { BRIGHT_GREEN = 10, BRIGHT_RED = 12, BRIGHT_WHITE = 15 };

const char kPasswordPrompt[] = "Please enter password: ";
const char kOperatorSays[] = "Hello John, this is the sysop. What can I do for you?";
// 104 characters: the "t" of "at" reaches the 77th column, so the word moves to the next line
// whole.
const char kCallerSays[] =
    "I tried to upload my new door game twice tonight, but the transfer stopped at ninety "
    "percent both times.";
const char kCallerFirstRow[] =
    "I tried to upload my new door game twice tonight, but the transfer stopped";
const char kCallerSecondRow[] = "at ninety percent both times.";

// Mode 2 (SESAME) for an ANSI caller on COM2, no page prompts; the console in tmux and the
// caller connected to the binary's listening telnet line, both at the password prompt.
class ChatWithTheCaller : public ::testing::Test {
protected:
    TmuxConsole console;
    Caller caller{true};

    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2);
        drop.set(DropFile::PAGE_LENGTH, "0");
        console.writeFile("TOLVEK.CNF", config.text());
        console.writeFile("BBS/DOOR.SYS", drop.text());
        console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n");
        uint16_t port = freeLoopbackPort();
        console.start({"TOLVEK_CONSOLE=tty",
                       "TOLVEK_COM2=listen:127.0.0.1:" + std::to_string(port) + ",telnet"});
        ASSERT_TRUE(caller.connectTo(port)) << console.screen();
        ASSERT_TRUE(caller.waitFor(kPasswordPrompt)) << caller.received();
        ASSERT_TRUE(console.waitFor("Please enter password:")) << console.screen();  // blanks cut
    }

    // Waits until the caller has received text after `from`. The chat sends its colour
    // again at every pass, wherever the keys of one side came in apart, so colour sequences
    // between the characters do not count.
    bool callerGets(const std::string& text, size_t from) {
        return caller.waitUntil([&](const std::string& received) {
            return withoutColours(received.substr(std::min(from, received.size()))).find(text) !=
                   std::string::npos;
        });
    }

    // The chat from F10 to the moment both lines are on both screens; the local screen
    // as the terminal shows it then.
    TerminalScreen chatUntilBothHaveSpoken() {
        size_t mark = caller.mark();
        console.keys({"F10"});
        EXPECT_TRUE(callerGets("Hi, This Is ", mark)) << caller.received();
        EXPECT_TRUE(callerGets("\x07\r\n", mark)) << "the greeting ends with a bell and a new line";
        mark = caller.mark();
        console.type(kOperatorSays);
        console.keys({"Enter"});
        EXPECT_TRUE(callerGets(std::string(kOperatorSays) + "\r\n", mark)) << caller.received();
        mark = caller.mark();
        caller.type(std::string(kCallerSays) + "\r");
        EXPECT_TRUE(callerGets("both times.\r\n", mark)) << caller.received();
        EXPECT_TRUE(console.waitFor(kCallerSecondRow)) << console.screen();
        return renderTerminalCapture(console.screenWithColours());
    }
};

// What both screens must show of the chat: the operator's line in green, the caller's in
// white, wrapped at a word before the 77th column.
void expectTheChat(const TerminalScreen& screen, const char* side) {
    SCOPED_TRACE(std::string(side) + " screen:\n" + screen.text());
    EXPECT_EQ(screen.attributeOf("Hi, This Is "), BRIGHT_GREEN);
    EXPECT_EQ(screen.attributeOf(kOperatorSays), BRIGHT_GREEN);
    int r, c;
    ASSERT_TRUE(screen.find(kCallerFirstRow, &r, &c));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(screen.row(r), kCallerFirstRow);
    EXPECT_EQ(screen.row(r + 1), kCallerSecondRow);
    EXPECT_EQ(screen.attributeOf(kCallerFirstRow), BRIGHT_WHITE);
    EXPECT_EQ(screen.attributeOf(kCallerSecondRow), BRIGHT_WHITE);
    int operatorRow;
    ASSERT_TRUE(screen.find(kOperatorSays, &operatorRow, &c));
    EXPECT_EQ(r, operatorRow + 1) << "the caller's line follows the operator's";
}

TEST_F(ChatWithTheCaller, BothSeeBothInTheirColoursAndThePasswordPromptWorksAfterEsc) {
    TerminalScreen local = chatUntilBothHaveSpoken();
    expectTheChat(local, "local");

    // Esc ends the chat; the password field takes the Enter that ends it, as one try.
    size_t mark = caller.mark();
    console.keys({"Escape"});
    ASSERT_TRUE(callerGets("Only 4 tries left.", mark)) << caller.received();
    ASSERT_TRUE(callerGets(kPasswordPrompt, caller.received().find("Only 4 tries left.", mark)));
    caller.type("sesame\r");
    ASSERT_TRUE(callerGets("Welcome to the door.", mark)) << caller.received();
    EXPECT_EQ(console.exitCode(), 157);

    TerminalScreen remote = renderBbsTerminal(caller.received());
    expectTheChat(remote, "caller's");
    EXPECT_EQ(remote.attributeOf("Wrong Password!"), BRIGHT_RED);
    int r, c;
    ASSERT_TRUE(remote.find("Please enter password: ......", &r, &c)) << remote.text();
    EXPECT_EQ(remote.attributeOf("Welcome to the door."), BRIGHT_WHITE);
    EXPECT_THAT(remote.text(), HasSubstr("Welcome to the door."));
}

// Nobody types after the caller's words and the caller hangs up: the node is not held until
// the operator presses a key.
TEST_F(ChatWithTheCaller, CallerHangingUpMidChatEndsTheCallAsLostCarrier) {
    size_t mark = caller.mark();
    console.keys({"F10"});
    ASSERT_TRUE(callerGets("Hi, This Is ", mark)) << caller.received();
    mark = caller.mark();
    caller.type("got to go");
    ASSERT_TRUE(callerGets("got to go", mark)) << caller.received();
    ASSERT_TRUE(console.waitFor("got to go")) << console.screen();
    caller.hangUp();
    EXPECT_TRUE(console.waitFor("Lost Carrier!")) << console.screen();
    EXPECT_EQ(console.exitCode(), 0);
}

// The caller pastes five times the program's 1200-byte receive ring into the chat on an
// unpaced line, raw and telnet, at 38400 bit/s: nothing outruns the ring, every byte comes
// back in order. (A paste of 50 KB into the program on the test machine, and the line's
// pacing at each rate, have tests of their own.)
class PasteIntoTheChat : public ::testing::TestWithParam<bool> {
protected:
    TmuxConsole console;
    std::unique_ptr<Caller> caller;

    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2, 38400);
        drop.set(DropFile::PORT_RATE, "38400");
        drop.set(DropFile::PAGE_LENGTH, "0");
        console.writeFile("TOLVEK.CNF", config.text());
        console.writeFile("BBS/DOOR.SYS", drop.text());
        console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n");
        uint16_t port = freeLoopbackPort();
        std::string line = "listen:127.0.0.1:" + std::to_string(port) +
                           (GetParam() ? ",telnet" : "");
        console.start({"TOLVEK_CONSOLE=tty", "TOLVEK_COM2=" + line});
        caller = std::make_unique<Caller>(GetParam());
        ASSERT_TRUE(caller->connectTo(port)) << console.screen();
        ASSERT_TRUE(caller->waitFor(kPasswordPrompt)) << caller->received();
        ASSERT_TRUE(console.waitFor("Please enter password:")) << console.screen();
    }
};

TEST_P(PasteIntoTheChat, EveryByteIsEchoed) {
    size_t mark = caller->mark();
    console.keys({"F10"});
    ASSERT_TRUE(caller->waitFor("\x07\r\n", 10, mark)) << caller->received();
    mark = caller->mark();
    const std::string paste = aPaste(6000);
    std::string echo;
    for (char c : paste) echo += c == '\r' ? std::string("\r\n") : std::string(1, c);
    caller->type(paste);
    bool whole = caller->waitUntil(
        [&](const std::string& received) {
            return withoutColours(received.substr(mark)).find(echo) != std::string::npos;
        },
        90);
    std::string wire = withoutColours(caller->received().substr(mark));
    EXPECT_TRUE(whole) << "echoed " << wire.size() << " of " << echo.size();
    console.keys({"Escape"});
    caller->type("sesame\r");
    EXPECT_TRUE(caller->waitFor("Welcome to the door.", 10, mark));
    EXPECT_EQ(console.exitCode(), 157);
}

INSTANTIATE_TEST_SUITE_P(Lines, PasteIntoTheChat, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "Telnet" : "Raw");
                         });

}  // namespace
