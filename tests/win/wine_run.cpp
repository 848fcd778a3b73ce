#include "tests/win/wine_run.h"

#include <errno.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/monotonic_seconds.h"

namespace {

const char WINE[] = "/usr/bin/wine";
// The first start makes the prefix: a few seconds alone, far more beside a busy suite.
const double PREFIX_BOUND_SECONDS = 300;

int runToEnd(const std::string& program, const std::vector<std::string>& arguments,
             double boundSeconds) {
    ChildOptions options;
    options.input = options.output = options.errors = ChildOptions::DEV_NULL;
    options.closeFrom = 3;
    pid_t pid = startChild(program, arguments, options);
    if (pid < 0) return -1;
    double until = monotonicSeconds() + boundSeconds;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (monotonicSeconds() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(20000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Once a test process: the prefix is made (or found made) and its wineserver up.
std::string bringPrefixUp() {
    if (access(WINE, X_OK) != 0)
        return "wine is not installed (scripts/install-deps.sh installs it)";
    int status = runToEnd("/bin/sh", {"sh", TOLVEK_WINE_PREFIX_SCRIPT, "up", TOLVEK_WINE_PREFIX},
                          PREFIX_BOUND_SECONDS);
    if (status != 0)
        return std::string("the wine prefix ") + TOLVEK_WINE_PREFIX +
               " could not be made (see its .log beside it)";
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
            return program + " is not built (it needs mingw-w64: scripts/install-deps.sh)";
    return wineMissing();
}

std::string windowsPath(const std::string& hostPath) {
    std::string path = "Z:" + hostPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::map<std::string, std::string> wineEnvironment() {
    return {{"WINEPREFIX", TOLVEK_WINE_PREFIX},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree=d;mshtml=d"}};
}

std::vector<std::string> wineUnsetEnvironment() { return {"DISPLAY", "WAYLAND_DISPLAY"}; }

std::string wineShellPrefix() {
    std::string line = "env";
    for (const std::string& name : wineUnsetEnvironment()) line += " -u " + name;
    for (const auto& [name, value] : wineEnvironment()) line += " " + name + "='" + value + "'";
    return line + " " + WINE;
}

WineProcess::WineProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& directory,
                         const std::map<std::string, std::string>& env) {
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) return;
    ChildOptions options;
    options.directory = directory;
    options.environment = wineEnvironment();
    for (const auto& [name, value] : env) options.environment[name] = value;
    options.unset = wineUnsetEnvironment();
    options.input = options.output = options.errors = slave;
    options.closeFrom = 3;
    options.newSession = true;
    std::vector<std::string> argv{"wine", program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = startChild(WINE, argv, options);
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
