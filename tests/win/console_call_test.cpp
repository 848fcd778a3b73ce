// The operator's console of the Windows build, under wine in a real terminal (tmux): the
// local screen shows the call, and F8 from the keyboard sends the caller back to the BBS.
#include <gtest/gtest.h>

#include "tests/support/e2e/line_caller.h"
#include "tests/support/e2e/loopback_ports.h"
#include "tests/support/e2e/tmux_console.h"
#include "tests/support/program/gate_files.h"
#include "tests/win/socket_door_call.h"
#include "tests/win/wine_run.h"

namespace {

const double BOUND_SECONDS = 60;

TEST(OperatorUnderWine, F8FromTheKeyboardSendsTheCallerBack) {
    std::string missing = windowsCallsMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    TmuxConsole terminal;
    terminal.writeFile("TOLVEK.CNF", ConfigFile().mode(1).text());
    terminal.writeFile("NOTICE.TXT", "Members only.\r\n");
    terminal.writeFile("BBS/README", "");
    uint16_t port = freeLoopbackPort();
    // wine draws the console in the terminal's character set: UTF-8 shows code page 437.
    terminal.run("LC_ALL=C.UTF-8 TOLVEK_DRIVE_C=" + shellQuote(windowsPath(terminal.dir())) + " " +
                 wineCommand("run") + " " + shellQuote(TOLVEK_WIN_LAUNCHER) + " --port " +
                 std::to_string(port) + " --node " +
                 shellQuote(windowsPath(terminal.dir() + "/BBS")) + " -- " +
                 shellQuote(windowsPath(TOLVEK_WINDOWS_BINARY)) + " TOLVEK.CNF");
    Caller caller(false);
    ASSERT_TRUE(waitForLoopbackListener(port, BOUND_SECONDS)) << terminal.screen();
    ASSERT_TRUE(caller.connectTo(port));
    ASSERT_TRUE(caller.waitFor("/n): ", BOUND_SECONDS));

    ASSERT_TRUE(terminal.waitFor("Do you wish to continue (Y/n)")) << terminal.screen();
    terminal.keys({"F8"});
    EXPECT_EQ(terminal.exitCode(), 0) << terminal.screen();
    caller.readToEnd(BOUND_SECONDS);
    EXPECT_NE(caller.received().find("Returning You To The BBS"), std::string::npos)
        << caller.received();
}

}  // namespace
