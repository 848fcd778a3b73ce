// The launcher under wine with the smallest door: the door gets the caller's socket the way
// each BBS hands it over (a DOOR32.SYS naming the inherited handle, or the handle itself),
// can use it both ways, and its exit code comes back as the launcher's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/e2e/gate_directory.h"
#include "tests/support/e2e/line_caller.h"
#include "tests/support/e2e/loopback_ports.h"
#include "tests/win/socket_door_call.h"
#include "tests/win/wine_run.h"

using ::testing::MatchesRegex;

namespace {

const double BOUND_SECONDS = 60;

struct HandoverCase {
    const char* name;
    Bbs bbs;
    Handover handover;
    const char* greeting;  // what the door says it was given, as a regular expression
};

class LauncherHandsOver : public testing::TestWithParam<HandoverCase> {};

TEST_P(LauncherHandsOver, TheDoorTalksOnTheSocketAndItsExitCodeComesBack) {
    std::string missing = windowsProgramsMissing({TOLVEK_WIN_LAUNCHER, TOLVEK_WIN_PROBE_DOOR});
    if (!missing.empty()) GTEST_SKIP() << missing;
    const HandoverCase& c = GetParam();
    GateDirectory node;
    uint16_t port = freeLoopbackPort();
    std::vector<std::string> arguments{"--port", std::to_string(port),
                                       "--node", windowsPath(node.path()),
                                       "--bbs",  bbsName(c.bbs)};
    if (c.handover == Handover::Fd) arguments.push_back("--fd");
    arguments.insert(arguments.end(), {"--", windowsPath(TOLVEK_WIN_PROBE_DOOR)});
    WineProcess launcher(TOLVEK_WIN_LAUNCHER, arguments, node.path(), {});
    Caller caller(speaksTelnet(c.bbs));
    ASSERT_TRUE(waitForLoopbackListener(port, BOUND_SECONDS)) << launcher.terminalOutput();
    ASSERT_TRUE(caller.connectTo(port));

    ASSERT_TRUE(caller.waitFor("\r\n", BOUND_SECONDS)) << launcher.terminalOutput();
    EXPECT_THAT(caller.received(), MatchesRegex(c.greeting));
    caller.type("A");
    EXPECT_EQ(launcher.waitExit(BOUND_SECONDS), 'A') << launcher.terminalOutput();
    if (c.handover == Handover::Door32) {
        EXPECT_THAT(node.read("DOOR32.SYS"), MatchesRegex("2\r\n[1-9][0-9]*\r\n38400\r\n.*"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bbses, LauncherHandsOver,
    testing::Values(
        HandoverCase{"Synchronet", Bbs::Synchronet, Handover::Door32,
                     "door: door32:Z:.*\\\\DOOR32\\.SYS \\| Synchronet, John Smith\r\n"},
        HandoverCase{"Mystic", Bbs::Mystic, Handover::Door32,
                     "door: door32:Z:.*\\\\DOOR32\\.SYS,telnet \\| Mystic, John Smith\r\n"},
        HandoverCase{"WwivHandleOnly", Bbs::Wwiv, Handover::Fd, "door: fd:[1-9][0-9]*,telnet\r\n"}),
    [](const testing::TestParamInfo<HandoverCase>& info) { return std::string(info.param.name); });

}  // namespace
