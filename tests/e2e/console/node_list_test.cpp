// tolvek-console --list DIR and tolvek-console NODE against real nodes: a live node is shown
// with its node number, caller, start time and the prompt it waits at; a node another
// console is attached to says so; a socket left by a node that ended badly is named stale;
// files that are not sockets are not listed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "platform/host/console/console_socket_address.h"
#include "tests/support/e2e/command_output.h"
#include "tests/support/e2e/node_console.h"
#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/tmux_pane.h"
#include "tests/support/program/gate_files.h"

namespace {

const char kQuestion[] = "Do you wish to continue";

// A local caller, node 3, at the yes/no question after a one-line text file.
void writeNodeFiles(const GateDirectory& dir) {
    ConfigFile config;
    config.mode(1);
    DropFile drop;
    drop.set(DropFile::NODE, "3");
    drop.set(DropFile::USER_NAME, "ADA LOVELACE");
    dir.write("TOLVEK.CNF", config.text());
    dir.write("BBS/DOOR.SYS", drop.text());
    dir.write("NOTICE.TXT", "Members only.\r\n");
    mkdir((dir.path() + "/run").c_str(), 0700);
    dir.write("run/README", "not a socket\n");
}

// A socket file that nobody listens on any more, as a node killed by SIGKILL leaves it.
void leaveStaleSocket(const std::string& path) {
    sockaddr_un address;
    ASSERT_TRUE(consoleSocketAddress(path, &address));
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

std::string console(const std::string& arguments, const std::string& dir, int* status) {
    return commandOutput("TOLVEK_CONSOLE_DIR=" + shellQuote(dir) + " " +
                             shellQuote(TOLVEK_CONSOLE_CLIENT) + " " + arguments +
                             " 2>&1 </dev/null",
                         status);
}

std::string lineWith(const std::string& text, const std::string& part) {
    size_t at = text.find(part);
    if (at == std::string::npos) return "";
    size_t start = text.rfind('\n', at);
    size_t end = text.find('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(start, end - start);
}

class NodeList : public ::testing::Test {
protected:
    void SetUp() override {
        writeNodeFiles(dir);
        run = dir.path() + "/run";
        node = std::make_unique<GateProcess>(
            dir, std::map<std::string, std::string>{
                     {"TOLVEK_CONSOLE", "socket:" + run + "/node1.sock"}});
        // The node binds its socket a moment after it starts.
        struct stat info;
        for (int i = 0; i < 200 && stat((run + "/node1.sock").c_str(), &info) != 0; i++)
            usleep(50000);
        NodeConsole watcher(run + "/node1.sock");
        ASSERT_TRUE(watcher.waitForScreen(kQuestion)) << watcher.screenText();
        watcher.detach();
        leaveStaleSocket(run + "/node2.sock");
    }
    void TearDown() override {
        if (node) kill(node->pid(), SIGTERM);
    }
    GateDirectory dir;
    std::string run;
    std::unique_ptr<GateProcess> node;
};

TEST_F(NodeList, ShowsTheLiveNodeAndNamesTheStaleSocket) {
    int status = -2;
    std::string out = console("--list " + shellQuote(run), run, &status);
    EXPECT_EQ(status, 0) << out;
    std::string live = lineWith(out, "node1.sock");
    EXPECT_EQ(live.substr(0, 6), "3     ") << out;
    EXPECT_NE(live.find("ADA LOVELACE"), std::string::npos) << out;
    EXPECT_NE(live.find(kQuestion), std::string::npos) << out;
    EXPECT_NE(lineWith(out, "node2.sock").find("stale: no node answers"), std::string::npos) << out;
    EXPECT_EQ(out.find("README"), std::string::npos) << out;
    // The listing let go of the node: a console attaches as before.
    NodeConsole after(run + "/node1.sock");
    EXPECT_TRUE(after.waitForScreen(kQuestion)) << after.screenText();
}

TEST_F(NodeList, TellsANodeWithAConsoleAttached) {
    NodeConsole attached(run + "/node1.sock");
    ASSERT_TRUE(attached.waitForScreen(kQuestion));
    int status = -2;
    std::string out = console("--list", run, &status);  // TOLVEK_CONSOLE_DIR's directory
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(lineWith(out, "node1.sock").find("another console is attached"), std::string::npos)
        << out;
}

TEST_F(NodeList, AttachesByNumberAndCallsAStaleSocketStale) {
    int status = -2;
    std::string out = console("2", run, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find(run + "/node2.sock: stale"), std::string::npos) << out;
    // Node 1 by number: the node answers (and refuses nothing) until the client wants a
    // terminal, which this test has none of.
    out = console("1", run, &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(out.find("node1.sock: "), std::string::npos) << out;
}

}  // namespace
