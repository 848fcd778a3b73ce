// The command interpreter on Windows: %COMSPEC% on the operator's own console, which the
// console backend lends it while it runs. The machine keeps servicing the caller's line in
// the meantime; its idle wait includes the child's process handle, signalled when it ends.
#include <windows.h>

#include <climits>
#include <string>

#include "platform/host/dos/command_interpreter.h"
#include "platform/host/dos/host_files.h"
#include "platform/host/machine/wait_set.h"
#include "platform/win/dos/utf16.h"

namespace {

// The exit status of a child that ended with a code no int holds (an exception's status).
const int kAbnormalEnd = 255;
// The exit code TerminateJobObject gives what the child left running.
const UINT kEndedWithTheChild = 1;

// The child, and everything it starts, in a job of its own that ends with the job's handle:
// nothing runs on after the interpreter, as on DOS, and not after the program either, however
// it ends.
class ConsoleChild : public HostSource {
public:
    ~ConsoleChild() override { end(); }
    bool start(std::wstring commandLine);

    void addWaits(WaitSet& waits) override {
        if (process_) waits.addObject(process_);
    }
    void service(int64_t) override {}
    int64_t nextDeadline() override { return INT64_MAX; }
    // The program is ending while the child runs: its stack, and this child with it, is
    // left behind by exit(), so the child's programs are ended here.
    void shutdown() override { end(); }

    bool ended(int* status);
    void end();

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
};

HANDLE makeJob() {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// No handle is inherited: the caller's socket must not reach the interpreter. A console
// program started so takes the console it shares with the program for its standard handles.
// The interpreter is the command line's first word, found as Windows finds a program.
bool ConsoleChild::start(std::wstring commandLine) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &info))
        return false;
    process_ = info.hProcess;
    // Started suspended, so that it is in the job before it can start anything. Where no
    // job can be had (a host that refuses nested jobs), the child alone is ended at the end.
    job_ = makeJob();
    if (job_ && !AssignProcessToJobObject(job_, process_)) {
        CloseHandle(job_);
        job_ = nullptr;
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    return true;
}

bool ConsoleChild::ended(int* status) {
    if (!process_) return true;
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) *status = -1;
    else *status = code <= DWORD(INT_MAX) ? int(code) : kAbnormalEnd;
    return true;
}

void ConsoleChild::end() {
    if (job_) {
        TerminateJobObject(job_, kEndedWithTheChild);
        CloseHandle(job_);
        job_ = nullptr;
    }
    if (process_) {
        if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0)
            TerminateProcess(process_, kEndedWithTheChild);
        CloseHandle(process_);
        process_ = nullptr;
    }
}

// While the child has the console, Ctrl-C and Ctrl-Break are its own: the program, which
// the console tells of them too, is not stopped by them. Closing the console, logging off and
// shutting down still end the program, through the handlers installed before this one.
BOOL WINAPI leaveControlKeysToChild(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// The console lent to the child before it starts (it takes the console as the host has
// it) and taken back once it has ended, however the call ends.
struct ConsoleLoan {
    const ChildHost& host;
    explicit ConsoleLoan(const ChildHost& h) : host(h) {
        SetConsoleCtrlHandler(leaveControlKeysToChild, TRUE);
        if (host.suspendConsole) host.suspendConsole();
    }
    ~ConsoleLoan() {
        if (host.resumeConsole) host.resumeConsole();
        SetConsoleCtrlHandler(leaveControlKeysToChild, FALSE);
    }
};

std::wstring quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

}  // namespace

std::string commandInterpreterPath() {
    std::string path;
    if (hostEnvironment("COMSPEC", &path) && !path.empty()) return path;
    std::string root;
    if (hostEnvironment("SystemRoot", &root) && !root.empty())
        return hostJoinPath(root, "system32\\cmd.exe");
    return "cmd.exe";
}

int runCommandInterpreter(const char* commandLine, const ChildHost& host) {
    std::wstring application, command;
    if (!utf16FromUtf8(commandInterpreterPath(), &application)) return -1;
    std::wstring line = quoted(application);
    if (!isInteractiveCommand(commandLine)) {
        if (!utf16FromDosText(commandLine, &command)) return -1;
        line += L" /C " + command;
    }
    ConsoleChild child;
    ConsoleLoan loan(host);
    if (!child.start(line)) return -1;
    ChildSourceScope scope(host, &child);
    int status = -1;
    while (!child.ended(&status)) {
        host.safePoint();
        host.noteProgress(false);
    }
    child.end();  // what it started and left running ends with it
    host.safePoint();
    return status;
}
