/*
 * Runs one node as a child process. The constructor makes its directories, start() launches the
 * binary on a port of its own, and waitExit() polls for its end while cpuSeconds() reads its use
 * from /proc. They share pid_, above zero once a child exists, and status_, which stays -1 until
 * waitExit() has reaped that child.
 */
#include "tests/e2e/load/node_process.h"

#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/remote_call.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

NodeProcess::NodeProcess(const std::string& dir, const std::string& sharedDir)
    : dir_(dir), shared_(sharedDir) {
    mkdir(dir_.c_str(), 0755);
    mkdir((dir_ + "/BBS").c_str(), 0755);
}

NodeProcess::~NodeProcess() {
    // Once waitExit() has reaped the child, its pid may belong to another process, so a node with
    // a status is not signalled. The waitpid() after the kill leaves no zombie.
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void NodeProcess::writeFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(dir_ + "/" + relative, std::ios::binary) << bytes;
}

bool NodeProcess::start(const std::string& binary) {
    port_ = freeLoopbackPort();
    if (port_ == 0) return false;
    std::string com1 = "listen:127.0.0.1:" + std::to_string(port_) + ",telnet";
    ChildOptions options;
    options.input = options.output = options.errors = ChildOptions::DEV_NULL;
    options.directory = dir_;
    options.environment = {{"TOLVEK_COM1", com1},
                           {"TOLVEK_CONSOLE", "none"},
                           {"TOLVEK_DRIVE_C", dir_},
                           {"TOLVEK_DRIVE_S", shared_}};
    pid_ = startChild(binary, {"tolvek"}, options);
    return pid_ > 0;
}

int NodeProcess::waitExit(double seconds) {
    // The status is kept, so a later call returns it without waiting. A limit of 0 still polls
    // once.
    for (double waited = 0; status_ < 0 && pid_ > 0; waited += 0.01) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // A signal is reported as a shell does: SIGKILL (9) gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (waited >= seconds) return -1;
        usleep(10000);
    }
    return status_;
}

// schedstat counts the nanoseconds on a CPU exactly; stat's clock ticks (10 ms) are kept
// for kernels without it.
double NodeProcess::cpuSeconds() const {
    // This has to run before waitExit() reaps the node: after that its /proc entry is gone,
    // neither file opens and the result is 0.
    std::ifstream sched("/proc/" + std::to_string(pid_) + "/schedstat");
    unsigned long long onCpuNanos = 0;
    if (sched >> onCpuNanos) return static_cast<double>(onCpuNanos) / 1e9;
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');  // the command name may hold blanks
    if (close == std::string::npos) return 0;
    // Skips the parenthesis and the blank after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int n = 3; n <= 15 && fields >> field; n++) {
        if (n == 14) utime = std::stoull(field);
        if (n == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}
