// The command interpreter as every host runs it: the child's exit status comes back, one
// that cannot be started gives -1, and the console is the program's again afterwards. On
// Windows the child uses the operator's console itself, which is lent to it for its run,
// and whatever it started ends with it.
#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>
#endif
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "platform/pc.h"
#include "platform/testing/test_machine.h"

namespace {

#ifdef _WIN32
const bool kChildUsesTheConsole = true;
const char kMissingInterpreter[] = "C:\\NONEXISTENT\\COMMAND.COM";

void setInterpreter(const char* path) {
    SetEnvironmentVariableA("COMSPEC", path);  // null: the system's own, cmd.exe
}
#else
const bool kChildUsesTheConsole = false;  // its output goes through the console driver
const char kMissingInterpreter[] = "/nonexistent/COMMAND.COM";

void setInterpreter(const char* path) { setenv("COMSPEC", path ? path : "/bin/sh", 1); }
#endif

class InterpreterStatus : public ::testing::Test {
protected:
    void SetUp() override {
        setInterpreter(nullptr);
        pc.setTimeLimit(1e9);  // the child runs in real time while the virtual clock jumps
    }
    void TearDown() override { setInterpreter(nullptr); }
    TestMachine pc;
};

TEST_F(InterpreterStatus, TheChildsExitStatusComesBackAndTheConsoleIsThePrograms) {
    bool lentWhileItRan = false;
    pc.when(
        [&] {
            lentWhileItRan = lentWhileItRan || pc.consoleSuspended();
            return false;
        },
        [] {});
    int status = -99;
    pc.run([&] { status = dosSystem("exit 3"); });
    EXPECT_EQ(status, 3);
    EXPECT_EQ(lentWhileItRan, kChildUsesTheConsole);
    EXPECT_FALSE(pc.consoleSuspended());
    EXPECT_EQ(pc.consoleResumes(), kChildUsesTheConsole ? 1 : 0);
}

TEST_F(InterpreterStatus, AnInterpreterThatCannotStartGivesMinusOne) {
    setInterpreter(kMissingInterpreter);
    int status = 0;
    pc.run([&] { status = dosSystem("exit 3"); });
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(pc.consoleSuspended());
}

#ifdef _WIN32
int processesNamed(const wchar_t* program) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    int found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, program) == 0) found++;
    CloseHandle(snapshot);
    return found;
}

// The interpreter starts a program in the background that would run for half a minute,
// then ends: the program goes with it, as nothing runs on after COMMAND on DOS.
TEST_F(InterpreterStatus, WhatTheChildStartedEndsWithIt) {
    const wchar_t kProgram[] = L"ping.exe";
    int before = processesNamed(kProgram);
    int during = before, safePoints = 0;
    const int kLookEvery = 200;  // a process list at every safe point would slow the run
    pc.when(
        [&] {
            if (++safePoints % kLookEvery == 0) during = std::max(during, processesNamed(kProgram));
            return false;
        },
        [] {});
    int status = -99;
    pc.run([&] {
        status = dosSystem("start /b ping -n 30 127.0.0.1 > NUL & ping -n 2 127.0.0.1 > NUL");
    });
    EXPECT_EQ(status, 0);
    EXPECT_GT(during, before) << "the background program never ran";
    EXPECT_EQ(processesNamed(kProgram), before);
}
#endif

}  // namespace
