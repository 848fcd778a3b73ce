// The operator's shell (F5) ends with the node however the node ends: a node stopped by a
// signal while the shell runs takes the shell and everything it started with it, even
// programs that ignore the hang-up.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/e2e/tmux_console.h"
#include "tests/support/program/gate_files.h"

namespace {

int pidIn(const std::string& path) {
    int pid = 0;
    std::ifstream(path) >> pid;
    return pid;
}

// Gone, or a zombie that only waits for its parent to collect it.
bool ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

bool endsWithin(int pid, double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (ended(pid)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ended(pid);
}

struct StopSignal {
    const char* name;
    int number;
};

void PrintTo(const StopSignal& s, std::ostream* os) { *os << s.name; }

class ShellEndsWithTheNode : public ::testing::TestWithParam<StopSignal> {};

TEST_P(ShellEndsWithTheNode, ItsProgramsIgnoringTheHangUpIncluded) {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    TmuxConsole console;
    console.writeFile("TOLVEK.CNF", ConfigFile().text());
    console.writeFile("BBS/DOOR.SYS", DropFile().local().text());
    console.writeFile("NOTICE.TXT", "Welcome, caller.\r\n");
    // The operator's shell: it and the job it starts ignore SIGHUP.
    console.writeFile("shell.sh",
                      "trap '' HUP\necho $$ > shell.pid\nsleep 300 &\necho $! > job.pid\n"
                      "echo shell-ready\nwait\n");
    ASSERT_EQ(chmod((console.dir() + "/shell.sh").c_str(), 0755), 0);
    console.writeFile("node.sh",
                      "echo $$ > node.pid\nexec env TOLVEK_DRIVE_C=" + shellQuote(console.dir()) +
                          " TOLVEK_CONSOLE=tty COMSPEC=" + shellQuote(console.dir() + "/shell.sh") +
                          " " + shellQuote(TOLVEK_BINARY) + " TOLVEK.CNF\n");
    console.run("sh node.sh");
    ASSERT_TRUE(console.waitFor("Press [Any Key] To Continue")) << console.screen();
    console.keys({"F5"});
    ASSERT_TRUE(console.waitFor("shell-ready")) << console.screen();
    int node = pidIn(console.dir() + "/node.pid");
    int shell = pidIn(console.dir() + "/shell.pid");
    int job = pidIn(console.dir() + "/job.pid");
    ASSERT_GT(node, 0);
    ASSERT_GT(shell, 0);
    ASSERT_GT(job, 0);

    ASSERT_EQ(kill(node, GetParam().number), 0);
    EXPECT_EQ(console.exitCode(), 0) << console.screen();
    bool shellEnded = endsWithin(shell, 5);
    bool jobEnded = endsWithin(job, 5);
    if (!jobEnded) kill(job, SIGKILL);  // not left behind by a failing test
    if (!shellEnded) kill(shell, SIGKILL);
    EXPECT_TRUE(shellEnded) << "the shell outlived the node";
    EXPECT_TRUE(jobEnded) << "the shell's job outlived the node";
}

INSTANTIATE_TEST_SUITE_P(Signals, ShellEndsWithTheNode,
                         ::testing::Values(StopSignal{"Sigterm", SIGTERM},
                                           StopSignal{"Sighup", SIGHUP}),
                         [](const ::testing::TestParamInfo<StopSignal>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
