// Settings that cannot work, with COM2 waiting on a listen: port: each is refused at once,
// before any caller is waited for, with exit status 1 and its reason on standard error.
// A node that waited instead would be taken as hung at the bound and killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/remote_call.h"

namespace {

const int kPolls = 2000;  // 10 ms apart: 20 s, a bound for a loaded machine, not a timing

struct NodeEnding {
    int exitStatus = -1;  // -1: still running at the bound (killed), or ended by a signal
    std::string errors;   // its standard error
};

// The binary in dir, drive C: there, with env; standard error read until it closes.
NodeEnding runNode(const GateDirectory& dir, const std::map<std::string, std::string>& env,
                   bool withoutTerminal) {
    NodeEnding ending;
    int err[2];
    if (pipe(err) != 0) return ending;
    ChildOptions options;
    options.newSession = withoutTerminal;  // a session of its own has no controlling terminal
    options.directory = dir.path();
    options.environment = {{"TOLVEK_DRIVE_C", dir.path()}};
    for (const auto& [name, value] : env) options.environment[name] = value;
    options.input = options.output = ChildOptions::DEV_NULL;
    options.errors = err[1];
    options.closeFrom = 3;
    pid_t pid = startChild(TOLVEK_BINARY, {"tolvek"}, options);
    close(err[1]);
    if (pid < 0) {
        close(err[0]);
        return ending;
    }
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < kPolls && !ended; i++) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) usleep(10000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    char chunk[512];
    for (ssize_t n; (n = read(err[0], chunk, sizeof chunk)) > 0;)
        ending.errors.append(chunk, size_t(n));
    close(err[0]);
    if (WIFEXITED(status)) ending.exitStatus = WEXITSTATUS(status);
    return ending;
}

// A Unix socket that answers, as a running node's console does.
int answeringSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct Refused {
    const char* name;
    const char* com2;     // after "listen:127.0.0.1:PORT" unless it names its own wiring
    const char* console;  // TOLVEK_CONSOLE; "DIR" stands for the gate directory
    const char* says;
    bool withoutTerminal;
};

void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

std::string inDir(const std::string& text, const GateDirectory& dir) {
    size_t at = text.find("DIR");
    return at == std::string::npos ? text : text.substr(0, at) + dir.path() + text.substr(at + 3);
}

class RefusedBeforeTheWait : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedBeforeTheWait, EndsAtOnceWithTheReason) {
    const Refused& c = GetParam();
    GateDirectory dir;
    dir.writeGateFiles(ConfigFile(), DropFile().remote(2), "NOTICE.TXT", "Hello.\r\n");
    ASSERT_EQ(symlink("/tmp", (dir.path() + "/planted.sock").c_str()), 0);
    int busy = answeringSocket(dir.path() + "/busy.sock");
    ASSERT_GE(busy, 0);
    std::string com2 = c.com2;
    if (com2.rfind("listen:", 0) != 0)
        com2 = "listen:127.0.0.1:" + std::to_string(freeLoopbackPort()) + com2;
    std::map<std::string, std::string> env{{"TOLVEK_COM2", com2},
                                           {"TOLVEK_CONSOLE", inDir(c.console, dir)}};

    NodeEnding ending = runNode(dir, env, c.withoutTerminal);
    EXPECT_EQ(ending.exitStatus, 1) << "the node waited for a caller; " << ending.errors;
    EXPECT_NE(ending.errors.find(c.says), std::string::npos) << ending.errors;
    // Nothing that stood there was touched.
    char target[16] = {};
    EXPECT_EQ(readlink((dir.path() + "/planted.sock").c_str(), target, sizeof target - 1), 4);
    close(busy);
}

// The socket console is there while the port waits, and a node stopped in the wait takes
// it away again as at any other end.
TEST(ConsoleDuringTheWait, IsThereAndGoesWhenTheWaitIsStopped) {
    GateDirectory dir;
    dir.writeGateFiles(ConfigFile(), DropFile().remote(2), "NOTICE.TXT", "Hello.\r\n");
    std::string socketPath = dir.path() + "/node.sock";
    std::map<std::string, std::string> env{
        {"TOLVEK_COM2", "listen:127.0.0.1:" + std::to_string(freeLoopbackPort())},
        {"TOLVEK_CONSOLE", "socket:" + socketPath}};
    GateProcess node(dir, env);
    bool there = false;
    for (int i = 0; i < kPolls && !there; i++) {
        there = access(socketPath.c_str(), F_OK) == 0;
        if (!there) usleep(10000);
    }
    ASSERT_TRUE(there);
    kill(node.pid(), SIGTERM);
    EXPECT_EQ(node.waitExit(), 1);
    EXPECT_NE(access(socketPath.c_str(), F_OK), 0) << "the console's socket was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedBeforeTheWait,
    ::testing::Values(
        Refused{"UnknownConsoleWord", "", "screen", "TOLVEK_CONSOLE=screen: not tty, none", false},
        Refused{"SocketWithoutAPath", "", "socket:", "TOLVEK_CONSOLE=socket:: not tty, none",
                false},
        Refused{"DumpWithoutAFile", "", "dump:", "TOLVEK_CONSOLE=dump:: not tty, none", false},
        Refused{"SocketInAMissingDirectory", "", "socket:DIR/no/such/node.sock",
                "No such file or directory", false},
        Refused{"DumpInAMissingDirectory", "", "dump:DIR/no/such/screen.txt",
                "/no/such: No such file or directory", false},
        Refused{"SocketPathAPlantedSymlink", "", "socket:DIR/planted.sock",
                "exists and is not a socket", false},
        Refused{"SocketPathAnotherNodeUses", "", "socket:DIR/busy.sock",
                "another node's console is listening there", false},
        Refused{"TtyWithoutATerminal", "", "tty", "no controlling terminal", true},
        Refused{"ListenOnPortZero", "listen:127.0.0.1:0", "none",
                "port 0 is no port a caller can reach", false},
        Refused{"IrqZero", ",irq=0", "none", "\"irq=0\": a COM port raises IRQ 2 to 7", false}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

}  // namespace
