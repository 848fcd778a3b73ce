// The console's control events as the Windows build's stop signals, under wine in a
// terminal (tmux): Ctrl-C on a headless node's terminal ends the call at once with
// errorlevel 0 through the ordinary way out (the dump is written, the caller's line closed);
// in the operator's console window Ctrl-C is a key of the PC, and the call goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/e2e/gate_directory.h"
#include "tests/support/e2e/line_caller.h"
#include "tests/support/e2e/loopback_ports.h"
#include "tests/support/e2e/tmux_pane.h"
#include "tests/win/wine_run.h"

using ::testing::HasSubstr;

namespace {

const double BOUND_SECONDS = 60;
const char kMore[] = "MORE";

// A text file of three pages, so that the gate waits at its first MORE prompt.
void writeGate(const GateDirectory& gate, const DropFile& drop) {
    std::string text;
    for (int line = 1; line <= 60; line++) text += "line " + std::to_string(line) + "\r\n";
    gate.writeGateFiles(ConfigFile().mode(1), drop, "NOTICE.TXT", text);
}

// TOLVEK.EXE in the gate's directory in a terminal, its exit code written to exit.code
// after it (the pane closes as its command ends). Ctrl-C signals the terminal's whole
// foreground group: the shell traps it, so that it lives on to write the code, and wine,
// which turns it into the console's Ctrl-C event, gets it as it comes.
std::string gateCommand(const GateDirectory& gate, const std::string& settings) {
    return "trap : INT; cd " + shellQuote(gate.path()) + " && " + settings + " " +
           wineShellPrefix() + " " + shellQuote(TOLVEK_WINDOWS_BINARY) +
           " TOLVEK.CNF; echo $? > exit.code";
}

// The exit code once the gate has ended, or "" when it is still running after the bound.
std::string exitCode(const GateDirectory& gate, double boundSeconds) {
    for (double waited = 0; waited < boundSeconds; waited += 0.1) {
        std::string code = gate.read("exit.code");
        if (!code.empty()) return code;
        usleep(100000);
    }
    return "";
}

std::string missing() { return windowsProgramsMissing({TOLVEK_WINDOWS_BINARY}); }

TEST(StopEvents, CtrlCOnAHeadlessNodeEndsTheCallWithErrorlevelZero) {
    if (!missing().empty()) GTEST_SKIP() << missing();
    GateDirectory gate;
    writeGate(gate, DropFile().remote(1));
    uint16_t port = freeLoopbackPort();
    std::string settings = "TOLVEK_CONSOLE=dump:" +
                           shellQuote(windowsPath(gate.path()) + "\\S.TXT") +
                           " TOLVEK_COM1=listen:127.0.0.1:" + std::to_string(port);
    TmuxPane pane(80, 25, gateCommand(gate, settings));
    Caller caller(false);
    ASSERT_TRUE(waitForLoopbackListener(port, BOUND_SECONDS)) << pane.text();
    ASSERT_TRUE(caller.connectTo(port));
    ASSERT_TRUE(caller.waitFor(kMore, BOUND_SECONDS)) << pane.text();

    pane.pressKeys({"C-c"});
    EXPECT_EQ(exitCode(gate, BOUND_SECONDS), "0\n") << pane.text();
    caller.readToEnd(BOUND_SECONDS);  // the line is closed
    EXPECT_THAT(gate.read("S.TXT"), HasSubstr(kMore)) << "the dump of the way out";
}

TEST(StopEvents, CtrlCInTheConsoleWindowIsTheOperatorsKey) {
    if (!missing().empty()) GTEST_SKIP() << missing();
    GateDirectory gate;
    writeGate(gate, DropFile().local());
    TmuxPane pane(80, 25, gateCommand(gate, "TOLVEK_CONSOLE=tty"));
    ASSERT_TRUE(pane.waitFor(kMore)) << pane.text();

    pane.pressKeys({"C-c"});
    EXPECT_EQ(exitCode(gate, 2), "") << "time enough for a stop to end it";
    EXPECT_THAT(pane.text(), HasSubstr(kMore));
    pane.pressKeys({"F8"});  // the operator sends the caller back
    EXPECT_EQ(exitCode(gate, BOUND_SECONDS), "0\n") << pane.text();
}

}  // namespace
