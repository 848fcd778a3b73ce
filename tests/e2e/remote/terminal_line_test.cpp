// The caller on standard input and output that is a pseudo-terminal in its default modes,
// as BBSes run stdio doors: the finished binary puts the terminal in raw mode for the call
// (the password never echoed by the terminal, Enter arriving as CR, line ends CR LF) and
// gives the modes back on every way out.
#include <gmock/gmock.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "tests/support/e2e/remote_call.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char kPasswordPrompt[] = "Please enter password: ";

// A new pseudo-terminal with the system's default modes. The test keeps the terminal's own
// side open, so its modes can still be read once the program has gone.
struct DefaultModePty {
    int master = -1, terminal = -1;
    termios modes{};
    DefaultModePty() {
        if (openpty(&master, &terminal, nullptr, nullptr, nullptr) != 0) return;
        // Only the program's standard input and output may hold the terminal, or the BBS's
        // hang-up would not reach it.
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(terminal, F_SETFD, FD_CLOEXEC);
        tcgetattr(terminal, &modes);
    }
    ~DefaultModePty() {
        if (terminal >= 0) close(terminal);
    }
    termios modesNow() const {
        termios now{};
        tcgetattr(terminal, &now);
        return now;
    }
};

void expectSameModes(const termios& before, const termios& after) {
    EXPECT_EQ(before.c_iflag, after.c_iflag);
    EXPECT_EQ(before.c_oflag, after.c_oflag);
    EXPECT_EQ(before.c_cflag, after.c_cflag);
    EXPECT_EQ(before.c_lflag, after.c_lflag);
    EXPECT_EQ(before.c_cc[VMIN], after.c_cc[VMIN]);
    EXPECT_EQ(before.c_cc[VTIME], after.c_cc[VTIME]);
}

// What the line needs of the terminal while the call goes on.
void expectRaw(const termios& t) {
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
    EXPECT_FALSE(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | ISTRIP));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_EQ(CS8, int(t.c_cflag & CSIZE));
    EXPECT_EQ(0, t.c_cc[VMIN]);
    EXPECT_EQ(0, t.c_cc[VTIME]);
}

// A password call (SESAME) on COM2, wired to standard input and output on the terminal.
class TerminalCall : public ::testing::Test {
protected:
    GateDirectory dir;
    DefaultModePty pty;
    Caller caller{false};
    std::unique_ptr<GateProcess> gate;

    void SetUp() override {
        ASSERT_GE(pty.master, 0);
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2);
        drop.set(DropFile::PAGE_LENGTH, "0");
        dir.writeGateFiles(config, drop, "NOTICE.TXT", "Members only.\r\n");
    }
    // fd: the terminal is inherited as descriptor 3 and COM2 is fd:3 instead.
    void start(std::map<std::string, std::string> env = {}, bool fd = false) {
        env.emplace("TOLVEK_COM2", fd ? "fd:3" : "stdio");
        gate = std::make_unique<GateProcess>(dir, env, fd ? -1 : pty.terminal,
                                             fd ? pty.terminal : -1);
        caller.adopt(pty.master);
    }
};

TEST_F(TerminalCall, TheFixtureStartsInTheDefaultModesABbsLeaves) {
    ASSERT_GE(pty.master, 0);
    EXPECT_TRUE(pty.modes.c_lflag & ECHO);
    EXPECT_TRUE(pty.modes.c_lflag & ICANON);
    EXPECT_TRUE(pty.modes.c_lflag & ISIG);
    EXPECT_TRUE(pty.modes.c_iflag & ICRNL);
    EXPECT_TRUE(pty.modes.c_oflag & ONLCR);
}

TEST_F(TerminalCall, PasswordShowsDotsEnterWorksAndTheModesComeBack) {
    start();
    ASSERT_TRUE(caller.waitFor(kPasswordPrompt));
    expectRaw(pty.modesNow());
    caller.type("sesame\r");
    ASSERT_TRUE(caller.waitFor("Welcome to the door."));
    EXPECT_EQ(gate->waitExit(), 157);
    const std::string& wire = caller.received();
    EXPECT_THAT(wire, Not(HasSubstr("sesame")));
    EXPECT_THAT(wire, HasSubstr("......"));
    EXPECT_THAT(wire, HasSubstr("Members only.\r\n"));
    EXPECT_THAT(wire, Not(HasSubstr("\r\r\n")));
    expectSameModes(pty.modes, pty.modesNow());
}

TEST_F(TerminalCall, AnInheritedTerminalDescriptorIsRawForTheCallToo) {
    start({}, true);
    ASSERT_TRUE(caller.waitFor(kPasswordPrompt));
    expectRaw(pty.modesNow());
    caller.type("sesame\r");
    EXPECT_EQ(gate->waitExit(), 157);
    EXPECT_THAT(caller.received(), Not(HasSubstr("sesame")));
    expectSameModes(pty.modes, pty.modesNow());
}

// Ctrl-C, Ctrl-Z and Ctrl-\ are a caller's bytes, not signals to the node; the last of them
// are taken as a wrong password.
TEST_F(TerminalCall, SignalKeysFromTheCallerAreBytes) {
    start();
    ASSERT_TRUE(caller.waitFor(kPasswordPrompt));
    size_t mark = caller.mark();
    caller.type("\x03\x1a\x1c\r");
    EXPECT_TRUE(caller.waitFor(kPasswordPrompt, 10, mark)) << caller.received().substr(mark);
    caller.type("sesame\r");
    EXPECT_EQ(gate->waitExit(), 157);
    expectSameModes(pty.modes, pty.modesNow());
}

// The BBS closes its side of the terminal: the carrier drops and the call ends at once.
TEST_F(TerminalCall, AHangUpOfTheTerminalEndsTheCallWithLostCarrier) {
    start();
    ASSERT_TRUE(caller.waitFor(kPasswordPrompt));
    caller.hangUp();
    EXPECT_EQ(gate->waitExit(10), 0);
    EXPECT_THAT(gate->localScreen(), HasSubstr("Lost Carrier!"));
}

struct Signal {
    const char* name;
    int number;
};

class SignalledTerminalCall : public TerminalCall, public ::testing::WithParamInterface<Signal> {};

TEST_P(SignalledTerminalCall, EndsWithExitZeroAndTheModesBack) {
    start();
    ASSERT_TRUE(caller.waitFor(kPasswordPrompt));
    expectRaw(pty.modesNow());
    kill(gate->pid(), GetParam().number);
    EXPECT_EQ(gate->waitExit(), 0);
    expectSameModes(pty.modes, pty.modesNow());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalledTerminalCall,
                         ::testing::Values(Signal{"Term", SIGTERM}, Signal{"Hup", SIGHUP},
                                           Signal{"Int", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// A start-up error after the line was opened (COM3's descriptor is not open) ends the node
// with exit status 1, the terminal as it was.
TEST_F(TerminalCall, AStartUpErrorGivesTheModesBack) {
    start({{"TOLVEK_COM3", "fd:200"}});
    EXPECT_EQ(gate->waitExit(), 1);
    expectSameModes(pty.modes, pty.modesNow());
}

// The program's own start-up error (no drop file), the line already raw.
TEST_F(TerminalCall, AProgramThatCannotStartGivesTheModesBack) {
    std::filesystem::remove(dir.path() + "/BBS/DOOR.SYS");
    start();
    EXPECT_EQ(gate->waitExit(), 1);
    EXPECT_THAT(gate->localScreen(), HasSubstr("Could Not Read DOOR.SYS"));
    expectSameModes(pty.modes, pty.modesNow());
}

}  // namespace
