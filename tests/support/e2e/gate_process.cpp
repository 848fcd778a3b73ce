/*
 * Starts the built binary in a gate directory and collects its exit status by polling, killing it
 * when the bound runs out. The directory is held by reference, so it must outlive this object.
 */
#include "tests/support/e2e/gate_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/monotonic_seconds.h"

GateProcess::GateProcess(const GateDirectory& dir, const std::map<std::string, std::string>& env,
                         int stdioFd, int passFd)
    : dir_(dir) {
    ChildOptions options;
    options.directory = dir.path();
    options.environment = {{"TOLVEK_DRIVE_C", dir.path()},
                           {"TOLVEK_CONSOLE", "dump:" + dir.path() + "/SCREEN.TXT"},
                           {"TZ", "UTC"}};
    // Applied after the defaults, so the caller's value wins for the same name.
    for (const auto& [name, value] : env) options.environment[name] = value;
    options.input = options.output = stdioFd >= 0 ? stdioFd : ChildOptions::DEV_NULL;
    if (passFd >= 0) options.descriptors.push_back({passFd, 3});
    // Keeps the standard descriptors and 3, the number passFd is given.
    options.closeFrom = 4;
    pid_ = startChild(TOLVEK_BINARY, {"tolvek"}, options);
}

GateProcess::~GateProcess() {
    // A child not yet collected gets a bound of 0: it is killed almost at once and leaves no
    // zombie.
    if (pid_ > 0 && status_ == -1) waitExit(0);
}

int GateProcess::waitExit(double boundSeconds) {
    // A child can be waited for only once, so later calls answer from the stored status.
    if (status_ != -1) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    if (pid_ <= 0) return -1;  // never started
    double until = monotonicSeconds() + boundSeconds;
    for (;;) {
        int status;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = status;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (monotonicSeconds() > until) {
            kill(pid_, SIGKILL);
            // Blocks until the killed child is collected; its status says it ended by a signal, so
            // later calls return -1 too.
            waitpid(pid_, &status, 0);
            status_ = status;
            return -1;
        }
        usleep(10000);
    }
}

std::string GateProcess::localScreen() const { return dir_.read("SCREEN.TXT"); }
