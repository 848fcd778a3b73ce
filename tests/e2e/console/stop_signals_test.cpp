// A stop signal sent to a node whose console is the operator's terminal (tmux): every one
// of them, SIGQUIT as much as SIGTERM, ends the call with errorlevel 0 and gives the
// terminal back in its own modes, so the shell after it echoes and reads lines again.
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/e2e/tmux_console.h"
#include "tests/support/program/gate_files.h"

namespace {

struct StopSignal {
    const char* name;
    int number;
};

void PrintTo(const StopSignal& s, std::ostream* os) { *os << s.name; }

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether `stty -a` output shows the flag on (" icanon") rather than off (" -icanon").
bool flagOn(const std::string& stty, const std::string& flag) {
    std::istringstream words(stty);
    for (std::string word; words >> word;)
        if (word == flag) return true;
    return false;
}

class StopSignalAtTheConsole : public ::testing::TestWithParam<StopSignal> {};

TEST_P(StopSignalAtTheConsole, EndsWithZeroAndTheTerminalRestored) {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    TmuxConsole console;
    console.writeFile("TOLVEK.CNF", ConfigFile().text());
    console.writeFile("BBS/DOOR.SYS", DropFile().local().text());
    console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n");
    // The script's own process becomes the node, so its number is the node's.
    console.writeFile("node.sh",
                      "echo $$ > node.pid\nexec env TOLVEK_DRIVE_C=" + shellQuote(console.dir()) +
                          " TOLVEK_CONSOLE=tty " + shellQuote(TOLVEK_BINARY) + " TOLVEK.CNF\n");
    console.run("sh node.sh; s=$?; stty -a > stty.txt; (exit $s)");
    ASSERT_TRUE(console.waitFor("Press [Any Key] To Continue")) << console.screen();
    int pid = 0;
    std::ifstream(console.dir() + "/node.pid") >> pid;
    ASSERT_GT(pid, 0);

    ASSERT_EQ(kill(pid, GetParam().number), 0);
    EXPECT_EQ(console.exitCode(), 0) << console.screen();
    std::string stty = fileText(console.dir() + "/stty.txt");
    EXPECT_TRUE(flagOn(stty, "icanon")) << stty;
    EXPECT_TRUE(flagOn(stty, "echo")) << stty;
    EXPECT_TRUE(flagOn(stty, "isig")) << stty;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignalAtTheConsole,
    ::testing::Values(StopSignal{"Sighup", SIGHUP}, StopSignal{"Sigterm", SIGTERM},
                      StopSignal{"Sigint", SIGINT}, StopSignal{"Sigquit", SIGQUIT}),
    [](const ::testing::TestParamInfo<StopSignal>& info) { return std::string(info.param.name); });

}  // namespace
