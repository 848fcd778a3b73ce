// GATE.BAT, the batch file of the Windows package, on whole calls: a Windows BBS (the
// launcher) runs it through cmd.exe with the caller's socket inherited, and it runs
// WIN64\TOLVEK.EXE from the package's layout with the package's own TOLVEK.CNF on the
// call's DOOR32.SYS, then sends the caller on to the door at errorlevel 157, back at 0, and
// logs a start-up error at 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/support/e2e/gate_directory.h"
#include "tests/support/e2e/line_caller.h"
#include "tests/support/e2e/loopback_ports.h"
#include "tests/win/socket_door_call.h"
#include "tests/win/wine_run.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const double BOUND_SECONDS = 60;
const char kDoorReached[] = "Tolvek let the caller on";

std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// As the zip carries a text file: CR LF line ends.
std::string withCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        if (c != '\r') out += c;
    }
    return out;
}

// The gate's folder as the zip unpacks it, with the 64-bit TOLVEK.EXE.
void unpackGate(const GateDirectory& gate) {
    for (const char* file : {"GATE.BAT", "TOLVEK.CNF", "WELCOME.TXT", "WELCOME.TXTG"})
        gate.write(file, withCrLf(sourceFile(std::string("doc/windows/") + file)));
    mkdir((gate.path() + "/WIN64").c_str(), 0755);
    std::ifstream exe(TOLVEK_WINDOWS_BINARY, std::ios::binary);
    std::ostringstream bytes;
    bytes << exe.rdbuf();
    gate.write("WIN64/TOLVEK.EXE", bytes.str());
}

std::string gateBat(const GateDirectory& gate) { return windowsPath(gate.path()) + "\\GATE.BAT"; }

std::string missing() {
    return windowsProgramsMissing({TOLVEK_WIN_LAUNCHER, TOLVEK_WINDOWS_BINARY});
}

struct BatchCall {
    const char* name;
    Bbs bbs;
    const char* lineWord;  // GATE.BAT's second argument
    const char* answer;    // to "Do you wish to continue"
    bool toTheDoor;
    int batchExit;  // the errorlevel the batch ends with, which the launcher passes on
};

class GateBatCall : public testing::TestWithParam<BatchCall> {};

TEST_P(GateBatCall, TheErrorlevelDecidesWhetherTheDoorRuns) {
    if (!missing().empty()) GTEST_SKIP() << missing();
    const BatchCall& c = GetParam();
    GateDirectory gate, node;
    unpackGate(gate);
    uint16_t port = freeLoopbackPort();
    WineProcess bbs(
        TOLVEK_WIN_LAUNCHER,
        {"--port", std::to_string(port), "--node", windowsPath(node.path()), "--bbs",
         bbsName(c.bbs), "--", "cmd", "/c", gateBat(gate), windowsPath(node.path()), c.lineWord},
        node.path(), {{"TOLVEK_CONSOLE", "none"}});
    Caller caller(speaksTelnet(c.bbs));
    ASSERT_TRUE(waitForLoopbackListener(port, BOUND_SECONDS)) << bbs.terminalOutput();
    ASSERT_TRUE(caller.connectTo(port));
    ASSERT_TRUE(caller.waitFor("Do you wish to continue", BOUND_SECONDS)) << bbs.terminalOutput();
    caller.type(c.answer);

    EXPECT_EQ(bbs.waitExit(BOUND_SECONDS), c.batchExit) << bbs.terminalOutput();
    // The package's TOLVEK.CNF reads the DOOR.SYS written beside the call's DOOR32.SYS.
    EXPECT_THAT(caller.received(), HasSubstr("This door is guarded by"));
    if (c.toTheDoor) EXPECT_THAT(bbs.terminalOutput(), HasSubstr(kDoorReached));
    else EXPECT_THAT(bbs.terminalOutput(), Not(HasSubstr(kDoorReached)));
    EXPECT_THAT(node.read("DOOR.SYS"), HasSubstr("COM1:"));
}

INSTANTIATE_TEST_SUITE_P(
    Bbses, GateBatCall,
    testing::Values(BatchCall{"MysticTelnetYes", Bbs::Mystic, "telnet", "Y\r", true, 157},
                    BatchCall{"SynchronetRawNo", Bbs::Synchronet, "raw", "N\r", false, 0}),
    [](const testing::TestParamInfo<BatchCall>& info) { return std::string(info.param.name); });

// A start-up error (here: no TOLVEK.CNF) is logged with the gate's reasons, and no door runs;
// so is a drop file that is not there, without starting the gate at all.
TEST(GateBatFailure, AStartUpErrorAndAMissingDropFileAreLogged) {
    if (!missing().empty()) GTEST_SKIP() << missing();
    GateDirectory gate, node;
    unpackGate(gate);
    gate.write("TOLVEK.CNF", "");
    node.write("DOOR32.SYS",
               "0\r\n0\r\n38400\r\nX\r\n1\r\nJohn Smith\r\nJS\r\n10\r\n60\r\n1\r\n1\r\n");
    WineProcess failing("cmd", {"/c", gateBat(gate), windowsPath(node.path())}, gate.path(),
                        {{"TOLVEK_CONSOLE", "none"}});
    failing.waitExit(BOUND_SECONDS);
    WineProcess nothing("cmd", {"/c", gateBat(gate), windowsPath(node.path()) + "\\NONE.SYS"},
                        gate.path(), {{"TOLVEK_CONSOLE", "none"}});
    nothing.waitExit(BOUND_SECONDS);

    std::string log = gate.read("GATE.LOG");
    EXPECT_THAT(log, HasSubstr("DOOR32.SYS: start-up error"));
    EXPECT_THAT(log, HasSubstr("tolvek: "));
    EXPECT_THAT(log, HasSubstr("NONE.SYS is no DOOR32.SYS, nor a folder that holds one"));
    EXPECT_THAT(failing.terminalOutput(), Not(HasSubstr(kDoorReached)));
}

}  // namespace
