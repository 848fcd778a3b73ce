// gate-door.sh's log: each ending goes to the log file and, where syslog listens, through
// logger to syslog as well. The test is the syslog daemon: a datagram socket of its own,
// named to the script by SYSLOG_SOCKET.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "tests/support/e2e/command_output.h"
#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/tmux_pane.h"

namespace {

class SyslogSocket {
public:
    explicit SyslogSocket(const std::string& path) : path_(path) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SyslogSocket() {
        close(fd_);
        unlink(path_.c_str());
    }
    bool bound() const { return bound_; }
    // Every message that has come, each ended by a line feed; waits a little for the first.
    std::string messages(int waitMillis) const {
        std::string all;
        pollfd readable{fd_, POLLIN, 0};
        while (poll(&readable, 1, all.empty() ? waitMillis : 0) > 0) {
            char text[2048];
            ssize_t got = recv(fd_, text, sizeof text, MSG_DONTWAIT);
            if (got <= 0) break;
            all += std::string(text, static_cast<size_t>(got)) + "\n";
        }
        return all;
    }

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

// Node 7 has no configuration: tolvek ends with a start-up error, which the script logs.
std::string runScript(const GateDirectory& dir, const std::string& syslogSocket) {
    std::string d = shellQuote(dir.path());
    return commandOutput("cd " + d + " && GATE_DIR=" + d + " NODES_DIR=" + d + " CONSOLE_DIR=" + d +
                         "/run SYSLOG_SOCKET=" + shellQuote(syslogSocket) +
                         " TOLVEK=" + shellQuote(TOLVEK_BINARY) + " sh " +
                         shellQuote(std::string(TOLVEK_SOURCE_DIR) + "/doc/recipes/gate-door.sh") +
                         " 7 stdio </dev/null >/dev/null 2>&1");
}

TEST(GateLog, EachEndingGoesToSyslogAsWellAsTheLogFile) {
    GateDirectory dir;
    SyslogSocket syslog(dir.path() + "/log.sock");
    ASSERT_TRUE(syslog.bound());
    runScript(dir, dir.path() + "/log.sock");
    std::string file = dir.read("gate.log");
    EXPECT_NE(file.find("node 7: tolvek start-up error"), std::string::npos) << file;
    EXPECT_NE(file.find("tolvek: why: node7.cnf is "), std::string::npos) << file;
    std::string sent = syslog.messages(5000);
    EXPECT_NE(sent.find("tolvek-gate"), std::string::npos) << sent;
    EXPECT_NE(sent.find("node 7: tolvek start-up error"), std::string::npos) << sent;
}

TEST(GateLog, AnEmptySyslogSocketKeepsTheEndingsInTheFileOnly) {
    GateDirectory dir;
    SyslogSocket syslog(dir.path() + "/log.sock");
    ASSERT_TRUE(syslog.bound());
    runScript(dir, "");
    EXPECT_NE(dir.read("gate.log").find("node 7: tolvek start-up error"), std::string::npos);
    EXPECT_EQ(syslog.messages(200), "");
}

}  // namespace
