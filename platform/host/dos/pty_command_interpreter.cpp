// The command interpreter on a POSIX host: a child program on a pseudo-terminal, serviced
// by the machine like any host source.
#include "platform/host/dos/command_interpreter.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "platform/host/dos/child_keys.h"

namespace {

const char kBackspace = 0x08;  // what TERM=ansi says the Backspace key sends
const size_t kReadChunk = 4096;
// How long the child's programs have after each of SIGHUP and SIGTERM before the next,
// and after SIGKILL before they are left to the system.
const int kGroupWaitMillis = 500;
const int kGroupPollMillis = 10;
enum { EXEC_FAILED = 127, SIGNALLED_BASE = 128 };

// A child program on a pseudo-terminal, serviced by the machine like any host source: its
// output goes to the console driver, local keys go to it.
class PtyChild : public HostSource {
public:
    explicit PtyChild(const ChildHost& host) : host_(host) {}
    bool start(const std::vector<std::string>& argv);
    ~PtyChild() override;

    void addWaits(WaitSet& waits) override {
        short events = short(POLLIN | (unsent_.empty() ? 0 : POLLOUT));
        if (master_ >= 0 && !hungUp_) waits.addDescriptor(master_, events);
    }
    void service(int64_t) override { pump(); }
    int64_t nextDeadline() override { return INT64_MAX; }
    // The program is ending while the child runs: its stack, and this child with it, is
    // left behind by exit(), so the child's programs are ended here.
    void shutdown() override { endGroup(); }

    bool pump();               // true when bytes moved either way
    bool readOutput();         // true when a block of output was shown
    bool reaped(int* status);  // the child has ended
    void endGroup();

private:
    bool sendKeys();
    bool groupGone(int waitMillis);

    const ChildHost& host_;
    pid_t pid_ = -1;
    pid_t group_ = -1;  // the child leads its own session and process group
    int master_ = -1;
    bool hungUp_ = false;
    std::string unsent_;    // the rest of a key the terminal had no room for
    bool showing_ = false;  // a block of output is on its way through the console driver
};

[[noreturn]] void execChild(const std::vector<std::string>& argv, int reportFd) {
    struct termios modes;
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_cc[VERASE] = kBackspace;
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    setenv("TERM", "ansi", 1);
    setenv("LINES", "23", 1);
    setenv("COLUMNS", "80", 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    signal(SIGPIPE, SIG_DFL);
    execvp(args[0], args.data());
    int err = errno;
    if (write(reportFd, &err, sizeof err) < 0) _exit(EXEC_FAILED);
    _exit(EXEC_FAILED);
}

bool PtyChild::start(const std::vector<std::string>& argv) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    struct winsize size = {};
    size.ws_row = CHILD_ROWS;
    size.ws_col = CHILD_COLUMNS;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) execChild(argv, report[1]);
    close(report[1]);
    int err = 0;
    ssize_t n = pid_ > 0 ? read(report[0], &err, sizeof err) : -1;
    close(report[0]);
    if (pid_ < 0) return false;
    group_ = pid_;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return n == 0;  // the exec closed the report pipe without a word
}

PtyChild::~PtyChild() {
    endGroup();
    if (master_ >= 0) close(master_);
}

// True once no program is left in the child's group, within waitMillis. The child itself is
// reaped here when it ends, or as a zombie it would keep the group alive.
bool PtyChild::groupGone(int waitMillis) {
    for (int waited = 0;; waited += kGroupPollMillis) {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        if (killpg(group_, 0) != 0 && errno == ESRCH) return true;
        if (waited >= waitMillis) return false;
        usleep(kGroupPollMillis * 1000);
    }
}

// Everything the interpreter started ends with it, as on DOS, where nothing runs on after
// COMMAND: a hang-up as from a closing terminal, then SIGTERM, then SIGKILL, each after a
// bounded wait. Programs that made process groups of their own (an interactive shell's
// jobs) get the hang-up when the terminal's master closes.
void PtyChild::endGroup() {
    if (group_ <= 0) return;
    for (int sig : {SIGHUP, SIGTERM, SIGKILL}) {
        if (killpg(group_, sig) != 0 && errno == ESRCH) break;
        if (groupGone(kGroupWaitMillis)) break;
    }
    group_ = -1;
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
}

// One block at a time: a child that prints without pause would otherwise keep the machine
// here, away from its safe points (the keys for the child, the caller's line, the screen).
// Showing a block makes video calls, and a hook on 10h makes safe points of its own there;
// the next block waits until this one is shown, or it would land in the middle of it.
bool PtyChild::readOutput() {
    if (master_ < 0 || hungUp_ || showing_) return false;
    uint8_t chunk[kReadChunk];
    for (;;) {
        ssize_t n = read(master_, chunk, sizeof chunk);
        if (n > 0) {
            showing_ = true;
            host_.console.write(chunk, static_cast<size_t>(n));
            showing_ = false;
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // EIO: every program on the terminal has closed it.
        if (n == 0 || errno != EAGAIN) hungUp_ = true;
        return false;
    }
}

// A child that does not read fills its terminal's input queue; the key that finds no room
// waits here, and the keys after it in the keyboard buffer, until the child reads again.
bool PtyChild::sendKeys() {
    uint8_t scan, character;
    bool moved = false;
    while (!hungUp_) {
        if (unsent_.empty()) {
            if (!host_.keyboard.pop(&scan, &character)) break;
            unsent_ = childBytesForKey(scan, character);
            moved = true;  // a key without bytes for the child is used up all the same
            continue;
        }
        ssize_t n = write(master_, unsent_.data(), unsent_.size());
        if (n > 0) {
            unsent_.erase(0, static_cast<size_t>(n));
            moved = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) break;
        hungUp_ = true;
    }
    return moved;
}

bool PtyChild::pump() {
    bool wrote = sendKeys();
    bool read = readOutput();
    return wrote || read;
}

bool PtyChild::reaped(int* status) {
    if (pid_ <= 0) return true;
    int raw = 0;
    pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == 0) return false;
    pid_ = -1;
    if (done < 0) *status = -1;
    else if (WIFEXITED(raw)) *status = WEXITSTATUS(raw);
    else *status = SIGNALLED_BASE + WTERMSIG(raw);
    return true;
}

}  // namespace

std::string commandInterpreterPath() {
    const char* comspec = getenv("COMSPEC");
    if (comspec && *comspec) return comspec;
    const char* shell = getenv("SHELL");
    if (shell && *shell) return shell;
    return "/bin/sh";
}

int runCommandInterpreter(const char* commandLine, const ChildHost& host) {
    std::vector<std::string> argv = {commandInterpreterPath()};
    if (!isInteractiveCommand(commandLine)) {
        argv.push_back("-c");
        argv.push_back(commandLine);
    }
    PtyChild child(host);
    if (!child.start(argv)) return -1;
    ChildSourceScope scope(host, &child);
    int status = -1;
    while (!child.reaped(&status)) {
        host.safePoint();
        host.noteProgress(child.pump());
    }
    child.endGroup();                             // so that what is left to read has an end
    while (child.readOutput()) host.safePoint();  // what it wrote just before it ended
    host.console.dropSequence();
    host.safePoint();
    return status;
}
