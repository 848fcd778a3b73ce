// A real telnet client as the caller: the system's `telnet` program in a terminal of its own
// (tmux), connected to the finished binary listening on loopback with telnet spoken. The
// client must end up in character mode without echoing anything itself, so that the caller's
// keys go out one by one and only what the gate sends comes back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "tests/support/e2e/tmux_console.h"
#include "tests/support/e2e/remote_call.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char kMore[] = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay";
const char kPasswordPrompt[] = "Please enter password:";

// A password gate (SESAME) for an ANSI caller on COM2 with a page of 3 lines, its COM2
// listening for telnet on a free loopback port, and the telnet client dialled in.
class TelnetClientCall : public ::testing::Test {
protected:
    GateDirectory dir;
    std::unique_ptr<GateProcess> gate;
    TmuxConsole terminal;  // the caller's terminal, running telnet

    void SetUp() override {
        if (system("command -v tmux >/dev/null 2>&1 && command -v telnet >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no tmux or no telnet client";
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2);
        drop.set(DropFile::PAGE_LENGTH, "3");
        std::string text;
        for (int i = 1; i <= 5; i++) text += "Notice line " + std::to_string(i) + "\r\n";
        dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
        uint16_t port = freeLoopbackPort();
        std::string line = "listen:127.0.0.1:" + std::to_string(port) + ",telnet";
        gate = std::make_unique<GateProcess>(
            dir, std::map<std::string, std::string>{{"TOLVEK_COM2", line}});
        ASSERT_TRUE(waitForLoopbackListener(port)) << "the gate never listened";
        terminal.run("telnet 127.0.0.1 " + std::to_string(port));
    }

    // Types "ses" at the password prompt, one key at a time as the client sends them.
    void typeHalfThePassword() {
        ASSERT_TRUE(terminal.waitFor(kMore)) << terminal.screen();
        terminal.type("y");
        ASSERT_TRUE(terminal.waitFor(kPasswordPrompt)) << terminal.screen();
        terminal.type("ses");
        ASSERT_TRUE(terminal.waitFor("Please enter password: ...")) << terminal.screen();
    }
};

// No Enter is typed before the dots appear: the client sends each key as it is pressed
// (character mode with SGA); the typed letters never show: it leaves the echo to the gate.
TEST_F(TelnetClientCall, PasswordTypedThroughTheClientShowsDotsAndOpensTheDoor) {
    typeHalfThePassword();
    terminal.type("ame");
    terminal.keys({"Enter"});
    ASSERT_TRUE(terminal.waitFor("Welcome to the door.")) << terminal.screen();
    ASSERT_TRUE(terminal.waitFor("Connection closed by foreign host.")) << terminal.screen();
    EXPECT_EQ(gate->waitExit(), 157);

    std::string screen = terminal.screen();
    EXPECT_THAT(screen, HasSubstr("Notice line 5"));
    EXPECT_THAT(screen, HasSubstr("\nPlease enter password: ......\n"));
    EXPECT_THAT(screen, Not(HasSubstr("MORE")));
    EXPECT_THAT(screen, Not(HasSubstr("ses"))) << "the client echoed the password";
}

// The client's own account of what it agreed with the gate.
TEST_F(TelnetClientCall, ClientReportsCharacterModeWithTheEchoLeftToTheGate) {
    typeHalfThePassword();
    terminal.keys({"C-]"});
    ASSERT_TRUE(terminal.waitFor("telnet>")) << terminal.screen();
    terminal.type("status");
    terminal.keys({"Enter"});
    ASSERT_TRUE(terminal.waitFor("Escape character is")) << terminal.screen();
    std::string status = terminal.screen();
    EXPECT_THAT(status, HasSubstr("Operating in single character mode"));
    EXPECT_THAT(status, HasSubstr("Remote character echo"));
}

struct ClientHangUp {
    const char* name;
    bool escapeToClose;  // ^] and "close" at the client's prompt; else the terminal is closed
};

class TelnetClientHangsUp : public TelnetClientCall,
                            public ::testing::WithParamInterface<ClientHangUp> {};

TEST_P(TelnetClientHangsUp, HalfwayThroughThePasswordEndsTheCallAsLostCarrier) {
    typeHalfThePassword();
    if (GetParam().escapeToClose) {
        terminal.keys({"C-]"});
        ASSERT_TRUE(terminal.waitFor("telnet>")) << terminal.screen();
        terminal.type("close");
        terminal.keys({"Enter"});
        ASSERT_TRUE(terminal.waitFor("Connection closed.")) << terminal.screen();
    } else {
        terminal.close();
    }
    EXPECT_EQ(gate->waitExit(), 0);
    std::string local = gate->localScreen();
    EXPECT_THAT(local, HasSubstr("Lost Carrier!"));
    EXPECT_THAT(local, Not(HasSubstr("Returning to"))) << local;
}

const ClientHangUp kClientHangUps[] = {
    {"EscapeAndClose", true},
    {"TerminalClosed", false},
};

INSTANTIATE_TEST_SUITE_P(Ways, TelnetClientHangsUp, ::testing::ValuesIn(kClientHangUps),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
