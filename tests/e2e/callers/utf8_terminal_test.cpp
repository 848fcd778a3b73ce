// A caller on an ordinary UTF-8 terminal with the line's utf8 option, raw and telnet: the
// finished binary's code page 437 art shows as box lines and blocks with escape sequences
// keeping their colours, and what he types in the chat reaches the operator's screen and
// comes back to him as the characters he typed, those the code page lacks dropped whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/tmux_console.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

enum Attribute { BRIGHT_CYAN = 11, BRIGHT_YELLOW = 14 };

const char kPasswordPrompt[] = "Please enter password: ";
const char kReplacement[] = "\xEF\xBF\xBD";  // what a UTF-8 terminal shows for a broken byte

// Box lines, shades and a block in code page 437, in bright cyan and yellow.
const char kArt[] = "\x1b[1;36m\xC9\xCD\xCD\xCD\xCD\xBB\r\n"
                    "\xBA\x1b[33mCAF\x90\x1b[36m\xBA\r\n"
                    "\xC8\xCD\xCD\xCD\xCD\xBC\r\n"
                    "\xB0\xB1\xB2\xDB\r\n";

std::string utf8Line(uint16_t port, bool telnet) {
    return "listen:127.0.0.1:" + std::to_string(port) + (telnet ? ",telnet" : "") + ",utf8";
}

// Mode 2 (SESAME) for an ANSI caller on COM2, no page prompts, the art as the notice.
void writeGateFiles(const std::function<void(const std::string&, const std::string&)>& write) {
    ConfigFile config;
    config.mode(2);
    DropFile drop;
    drop.remote(2);
    drop.set(DropFile::PAGE_LENGTH, "0");
    write("TOLVEK.CNF", config.text());
    write("BBS/DOOR.SYS", drop.text());
    write("NOTICE.TXT", kArt);
}

class Utf8Caller : public ::testing::TestWithParam<bool> {};

TEST_P(Utf8Caller, SeesTheArtAsUtf8InItsColours) {
    GateDirectory dir;
    writeGateFiles(
        [&](const std::string& name, const std::string& bytes) { dir.write(name, bytes); });
    uint16_t port = freeLoopbackPort();
    GateProcess gate(dir, {{"TOLVEK_COM2", utf8Line(port, GetParam())}});
    Caller caller(GetParam());
    ASSERT_TRUE(caller.connectTo(port));
    ASSERT_TRUE(caller.waitFor(kPasswordPrompt)) << caller.received();
    caller.type("sesame\r");
    ASSERT_TRUE(caller.waitFor("Welcome to the door.")) << caller.received();
    EXPECT_EQ(gate.waitExit(), 157);

    TerminalScreen screen = renderUtf8Terminal(caller.received());
    SCOPED_TRACE(screen.text());
    EXPECT_THAT(screen.text(), HasSubstr("╔════╗\n║CAFÉ║\n╚════╝\n░▒▓█"));
    EXPECT_THAT(screen.text(), Not(HasSubstr(kReplacement))) << "nothing but UTF-8 on the line";
    EXPECT_EQ(screen.attributeOf("╔════╗"), BRIGHT_CYAN);
    EXPECT_EQ(screen.attributeOf("CAFÉ"), BRIGHT_YELLOW);
}

// The operator breaks in with F10; the caller types letters and blocks of code page 437 and
// a euro sign and a smiley it has no place for.
TEST_P(Utf8Caller, TypesInTheChatAsUtf8) {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    TmuxConsole console;
    writeGateFiles(
        [&](const std::string& name, const std::string& bytes) { console.writeFile(name, bytes); });
    uint16_t port = freeLoopbackPort();
    console.start({"TOLVEK_CONSOLE=tty", "TOLVEK_COM2=" + utf8Line(port, GetParam())});
    Caller caller(GetParam());
    ASSERT_TRUE(caller.connectTo(port)) << console.screen();
    ASSERT_TRUE(caller.waitFor(kPasswordPrompt)) << caller.received();
    ASSERT_TRUE(console.waitFor("Please enter password:")) << console.screen();
    size_t mark = caller.mark();
    console.keys({"F10"});
    ASSERT_TRUE(caller.waitFor("\x07\r\n", 10, mark)) << caller.received();
    caller.type("Caf\xC3\xA9 \xE2\x96\x88\xE2\x96\x93 costs 5\xE2\x82\xAC \xE2\x98\xBA!\r");
    ASSERT_TRUE(caller.waitFor("!\r\n", 10, mark)) << caller.received();
    ASSERT_TRUE(console.waitFor("Café █▓ costs 5 !")) << console.screen();
    console.keys({"Escape"});
    caller.type("sesame\r");
    ASSERT_TRUE(caller.waitFor("Welcome to the door.", 10, mark)) << caller.received();
    EXPECT_EQ(console.exitCode(), 157);
    std::string seen = renderUtf8Terminal(caller.received()).text();
    EXPECT_THAT(seen, HasSubstr("Café █▓ costs 5 !")) << seen;
    EXPECT_THAT(seen, Not(HasSubstr(kReplacement))) << seen;
}

INSTANTIATE_TEST_SUITE_P(Lines, Utf8Caller, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "Telnet" : "Raw");
});

}  // namespace
