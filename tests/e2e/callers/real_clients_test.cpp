// Today's callers' programs, each in a terminal of its own (tmux), typing as a caller types:
// the MORE prompt, the password with the client's own Backspace and an arrow key, the
// question answered N after arrow keys, a paste, a client closed in the middle of a call.
// The wire between client and node runs through socat, which logs every chunk both ways, so
// a failure shows the bytes the client really sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/tmux_console.h"
#include "tests/support/e2e/wire_proxy.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

enum Wiring { TELNET, RAW, SERIAL };

struct Client {
    const char* name;
    const char* program;  // looked for on the PATH, then in /usr/games
    const char* package;  // the Debian package that has it
    Wiring wiring;
    // The command line; {program} is the program's path, {port} the proxy's port and {tty}
    // the serial port's device.
    const char* command;
    // Sends a line at a time, at Enter: every answer is typed with an Enter after it.
    bool lineAtATime;
};

const Client kClients[] = {
    {"InetutilsTelnet", "inetutils-telnet", "inetutils-telnet", TELNET,
     "{program} 127.0.0.1 {port}", false},
    {"NetkitTelnet", "telnet-ssl", "telnet-ssl", TELNET, "{program} 127.0.0.1 {port}", false},
    {"PlinkTelnet", "plink", "putty-tools", TELNET, "{program} -telnet -P {port} 127.0.0.1", false},
    {"PlinkRaw", "plink", "putty-tools", RAW, "{program} -raw -P {port} 127.0.0.1", true},
    {"Tintin", "tt++", "tintin++", TELNET, "{program} -e '#session gate 127.0.0.1 {port}'", false},
    {"Minicom", "minicom", "minicom", SERIAL, "{program} -o -c on -D {tty}", false},
};

void PrintTo(const Client& c, std::ostream* os) { *os << c.name; }

enum Row { MORE_PAGING, PASSWORD_KEYS, QUESTION_ARROWS_THEN_N, PASTE, CLOSED_MID_CALL, ART };

const char* rowName(Row r) {
    switch (r) {
    case MORE_PAGING: return "MorePaging";
    case PASSWORD_KEYS: return "PasswordWithBackspaceAndArrow";
    case QUESTION_ARROWS_THEN_N: return "QuestionArrowsThenN";
    case PASTE: return "PasteOf500Characters";
    case CLOSED_MID_CALL: return "ClosedMidCall";
    default: return "CodePage437ArtWithUtf8";
    }
}

const char kMore[] = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay";
const char kPassword[] = "Please enter password:";
const char kQuestion[] = "Do you wish to continue (Y/n):";
const char kWelcome[] = "Welcome to the door.";
const int PROCEED = 157, DENIED = 0;

// Debian puts tintin++ in /usr/games, which root's PATH leaves out.
std::string clientProgram(const std::string& name) {
    std::string path = programOnPath(name);
    std::string game = "/usr/games/" + name;
    if (path.empty() && access(game.c_str(), X_OK) == 0) path = game;
    return path;
}

std::string replaced(std::string s, const std::string& name, const std::string& value) {
    for (size_t at; (at = s.find(name)) != std::string::npos;) s.replace(at, name.size(), value);
    return s;
}

std::string numberedLines(int n) {
    std::string text;
    for (int i = 1; i <= n; i++) text += "Line " + std::to_string(i) + "\r\n";
    return text;
}

class RealClient : public ::testing::TestWithParam<std::tuple<Client, Row>> {
protected:
    const Client& client() const { return std::get<0>(GetParam()); }
    Row row() const { return std::get<1>(GetParam()); }

    GateDirectory dir;
    std::optional<WireProxy> wire;
    std::unique_ptr<GateProcess> gate;
    TmuxConsole terminal;  // the caller's terminal, running the client
    uint16_t nodePort = 0;

    // A password gate (SESAME), or the question, for an ANSI caller on COM2 whose page is
    // `pageLength` lines long, the client dialled in through the logged wire.
    void call(int mode, const std::string& text, int pageLength, const std::string& options = "") {
        std::string program = clientProgram(client().program);
        if (system("command -v tmux >/dev/null 2>&1 && command -v socat >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no tmux or no socat: sh scripts/install-deps.sh check";
        if (program.empty())
            GTEST_SKIP() << client().program << " is not installed (Debian package "
                         << client().package << ")";
        ConfigFile config;
        config.mode(mode);
        DropFile drop;
        drop.remote(2, 38400);
        drop.set(DropFile::PAGE_LENGTH, std::to_string(pageLength));
        dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
        std::string line;
        if (client().wiring == SERIAL) {
            wire.emplace(WireProxy::ttyPair(dir.path()));
            ASSERT_TRUE(wire->ready()) << "socat made no pseudo-terminal pair";
            line = "tty:" + wire->nodeTty() + ",clocal" + options;
        } else {
            nodePort = freeLoopbackPort();
            line = "listen:127.0.0.1:" + std::to_string(nodePort);
            if (client().wiring == TELNET) line += ",telnet";
            line += options;
        }
        gate = std::make_unique<GateProcess>(
            dir, std::map<std::string, std::string>{{"TOLVEK_COM2", line}});
        if (client().wiring != SERIAL) {
            ASSERT_TRUE(waitForLoopbackListener(nodePort)) << "the gate never listened";
            wire.emplace(WireProxy::tcp(dir.path(), nodePort));
            ASSERT_TRUE(wire->ready()) << "the proxy never listened";
        } else {
            ASSERT_TRUE(wire->callerEndReady()) << "the node never opened its port";
        }
        std::string command = replaced(client().command, "{program}", program);
        command = replaced(command, "{port}", std::to_string(wire->port()));
        command = replaced(command, "{tty}", wire->callerTty());
        terminal.run("TERM=xterm " + command);
    }

    // An answer as the client sends it: with an Enter after it from a line-at-a-time client.
    void answer(const std::string& text) {
        terminal.type(text);
        if (client().lineAtATime) terminal.keys({"Enter"});
    }
    void key(const std::string& name) {
        terminal.keys({name});
        if (client().lineAtATime && name != "Enter") terminal.keys({"Enter"});
    }

    bool sees(const std::string& text) { return terminal.waitFor(text); }
    std::string seen() { return terminal.screen() + "\n" + wire->transcript(); }

    void MorePaging();
    void PasswordWithBackspaceAndArrow();
    void QuestionArrowsThenN();
    void PasteOf500Characters();
    void ClosedMidCall();
    void CodePage437ArtWithUtf8();

    void TearDown() override {
        if (HasFailure() && wire) std::cout << "The wire:\n" << wire->transcript();
    }
};

// Right (Esc [ C) is no answer, Y and Enter each show one more page, N stops the file. A
// line-at-a-time client sends Right with an Enter, which shows the next page.
void RealClient::MorePaging() {
    call(2, numberedLines(30), 3);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sees(kMore)) << seen();
    size_t before = wire->fromCaller().size();
    key("Right");
    answer("y");
    std::cout << client().name
              << " sent for Right, y: " << escapedBytes(wire->fromCaller().substr(before)) << "\n";
    int page = client().lineAtATime ? 3 : 2;
    ASSERT_TRUE(sees("Line " + std::to_string(3 * page))) << seen();
    key("Enter");
    ASSERT_TRUE(sees("Line " + std::to_string(3 * page + 3))) << seen();
    answer("n");
    ASSERT_TRUE(sees(kPassword)) << seen();
    answer("sesame");
    if (!client().lineAtATime) key("Enter");
    ASSERT_TRUE(sees(kWelcome)) << seen();
    EXPECT_EQ(gate->waitExit(), PROCEED) << seen();
    std::string sent = wire->toCaller();
    EXPECT_THAT(sent, Not(HasSubstr("Line " + std::to_string(3 * page + 4) + "\r")))
        << "N did not stop the file";
    EXPECT_THAT(sent, Not(HasSubstr("Wrong Password"))) << "the N's line end ended the field";
}

// "ses", Up, "x", Backspace, "ame", Enter: SESAME. What the client sent is printed.
void RealClient::PasswordWithBackspaceAndArrow() {
    call(2, numberedLines(2), 99);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sees(kPassword)) << seen();
    size_t before = wire->fromCaller().size();
    terminal.type("ses");
    terminal.keys({"Up"});
    terminal.type("x");
    terminal.keys({"BSpace"});
    terminal.type("ame");
    terminal.keys({"Enter"});
    ASSERT_TRUE(sees(kWelcome)) << seen();
    EXPECT_EQ(gate->waitExit(), PROCEED) << seen();
    std::string sent = wire->fromCaller().substr(before);
    std::cout << client().name
              << " sent for s e s Up x Backspace a m e Enter: " << escapedBytes(sent) << "\n";
    EXPECT_THAT(wire->toCaller(), Not(HasSubstr("Wrong Password")));
}

// Up Down Left Right, then N and Enter: the caller is sent back.
void RealClient::QuestionArrowsThenN() {
    call(1, numberedLines(2), 99);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sees(kQuestion)) << seen();
    terminal.keys({"Up", "Down", "Left", "Right"});
    terminal.type("n");
    terminal.keys({"Enter"});
    ASSERT_TRUE(sees("Returning to")) << seen();
    EXPECT_EQ(gate->waitExit(), DENIED) << seen();
    EXPECT_THAT(wire->toCaller(), Not(HasSubstr(kWelcome)));
}

// 500 characters pasted at the password, the password first: the rest is ignored, nothing
// hangs, and the Enter after it opens the door.
void RealClient::PasteOf500Characters() {
    call(2, numberedLines(2), 99);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sees(kPassword)) << seen();
    std::string text = "sesame";
    while (text.size() < 500) text += " the quick brown fox jumps over the lazy dog";
    text.resize(500);
    size_t before = wire->fromCaller().size();
    terminal.paste(text);
    terminal.keys({"Enter"});
    ASSERT_TRUE(sees(kWelcome)) << seen();
    EXPECT_EQ(gate->waitExit(), PROCEED) << seen();
    std::string sent = wire->fromCaller().substr(before);
    EXPECT_THAT(sent, HasSubstr(text.substr(400))) << "the client did not send it all";
}

// The caller's terminal closes at the password prompt: the node ends at once, as for a
// hang-up, with errorlevel 0.
void RealClient::ClosedMidCall() {
    call(2, numberedLines(2), 99);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sees(kPassword)) << seen();
    terminal.type("ses");
    if (!client().lineAtATime) {  // a line-at-a-time client keeps them until Enter
        ASSERT_TRUE(sees("Please enter password: ...")) << seen();
    }
    terminal.close();
    EXPECT_EQ(gate->waitExit(), DENIED);
    EXPECT_THAT(gate->localScreen(), HasSubstr("Lost Carrier!"));
}

// A box, shades and an accented letter in code page 437, on a line with utf8: every client
// shows them as drawn, tintin++ too, which refuses binary transmission (DONT BINARY).
void RealClient::CodePage437ArtWithUtf8() {
    call(2, "\xc9\xcd\xcd\xbb Box \xb0\xb1\xb2 caf\x82\r\n", 99, ",utf8");
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(sees(kPassword)) << seen();
    EXPECT_THAT(terminal.screen(),
                HasSubstr("\u2554\u2550\u2550\u2557 Box \u2591\u2592\u2593 caf\u00e9"))
        << seen();
}

TEST_P(RealClient, PassesTheRow) {
    switch (row()) {
    case MORE_PAGING: MorePaging(); break;
    case PASSWORD_KEYS: PasswordWithBackspaceAndArrow(); break;
    case QUESTION_ARROWS_THEN_N: QuestionArrowsThenN(); break;
    case PASTE: PasteOf500Characters(); break;
    case CLOSED_MID_CALL: ClosedMidCall(); break;
    case ART: CodePage437ArtWithUtf8(); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Clients, RealClient,
                         ::testing::Combine(::testing::ValuesIn(kClients),
                                            ::testing::Values(MORE_PAGING, PASSWORD_KEYS,
                                                              QUESTION_ARROWS_THEN_N, PASTE,
                                                              CLOSED_MID_CALL, ART)),
                         [](const ::testing::TestParamInfo<std::tuple<Client, Row>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    rowName(std::get<1>(info.param));
                         });

}  // namespace
