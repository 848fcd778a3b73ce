#include "tests/win/wine_run.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/command_output.h"
#include "tests/support/e2e/monotonic_seconds.h"
#include "tests/support/e2e/tmux_pane.h"

namespace {

const char SHELL[] = "/bin/sh";

// Once a test process: the prefix is made (or found made) and its wineserver up.
std::string bringPrefixUp() {
    int status = -1;
    std::string said = commandOutput(wineCommand("up") + " </dev/null 2>&1", &status);
    if (said.find("wine is not installed") != std::string::npos) return said;
    if (status != 0)
        return std::string("the wine prefix ") + TOLVEK_WINE_PREFIX + " could not be made: " + said;
    return "";
}

}  // namespace

std::string wineMissing() {
    static const std::string reason = bringPrefixUp();
    return reason;
}

std::string windowsProgramsMissing(const std::vector<std::string>& programs) {
    for (const std::string& program : programs)
        if (access(program.c_str(), R_OK) != 0)
            return program + " is not built (the Windows build needs mingw-w64)";
    return wineMissing();
}

std::string windowsPath(const std::string& hostPath) {
    std::string path = "Z:" + hostPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string wineCommand(const std::string& action) {
    return std::string("sh ") + shellQuote(TOLVEK_WINE_SCRIPT) + " " + action + " " +
           shellQuote(TOLVEK_WINE_PREFIX);
}

WineProcess::WineProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory,
                         const std::map<std::string, std::string>& env) {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    ChildOptions options;
    options.directory = directory;
    options.environment = env;
    options.input = options.output = options.errors = slave;
    options.closeFrom = 3;
    options.newSession = true;
    std::vector<std::string> argv{"sh", TOLVEK_WINE_SCRIPT, "run", TOLVEK_WINE_PREFIX, program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = startChild(SHELL, argv, options);
    close(slave);
    reader_ = std::thread([this] { drain(); });
}

WineProcess::~WineProcess() {
    if (pid_ > 0 && status_ == -1) waitExit(0);
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
}

// The terminal is read until the last holder lets it go or the run is over (a service that
// wine started from this run may hold it for ever), so that no write of the program's ever
// waits on a full terminal.
void WineProcess::drain() {
    char buffer[4096];
    while (!stop_) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, 100) == 0) continue;
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            std::lock_guard<std::mutex> hold(outputLock_);
            output_.append(buffer, size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // EIO: the last holder of the terminal is gone
        }
    }
}

int WineProcess::waitExit(double boundSeconds) {
    if (status_ != -1) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    if (pid_ <= 0) return -1;
    double until = monotonicSeconds() + boundSeconds;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (monotonicSeconds() > until) {
            kill(-pid_, SIGKILL);  // the session: the door the launcher started too
            waitpid(pid_, &status, 0);
            status_ = status;
            return -1;
        }
        usleep(10000);
    }
    status_ = status;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string WineProcess::terminalOutput() {
    std::lock_guard<std::mutex> hold(outputLock_);
    return output_;
}
