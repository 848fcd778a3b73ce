// Whole calls of the Windows build under wine, started by the launcher as Synchronet, Mystic
// and WWIV start a socket door: the exit code the BBS gets, what the caller sees, the local
// screen. Then the same calls on the Linux build, with the same DOOR32.SYS fields and the
// same caller bytes: both builds must end the same way and send the caller the same bytes.
#include <gtest/gtest.h>

#include <future>

#include "tests/support/program/gate_files.h"
#include "tests/win/socket_door_call.h"

namespace {

struct CallCase {
    const char* name;
    SocketDoorCall call;
    int exitCode;
    std::vector<std::string> callerSees;
    std::vector<std::string> screenShows;
    const char* callerNeverSees = nullptr;
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; i++)
        text += "Line " + std::to_string(100 + i).substr(1) + " of the house rules.\r\n";
    return text;
}

// The gate's files for a socket door: the configuration (its drop-file directory C:\BBS)
// and the text file. With the DOOR32.SYS handover the gate writes C:\BBS\DOOR.SYS itself;
// with the handle alone the BBS's DOOR.SYS names COM1.
DriveSetup gateFiles(int mode, Handover handover, std::string text = "Members only.\r\n") {
    return [=](const GateDirectory& dir) {
        dir.write("TOLVEK.CNF", ConfigFile().mode(mode).text());
        dir.write("NOTICE.TXT", text);
        if (handover == Handover::Fd) dir.write("BBS/DOOR.SYS", DropFile().remote(1).text());
    };
}

SocketDoorCall call(int mode, std::vector<CallerStep> caller, Bbs bbs = Bbs::Synchronet,
                    Handover handover = Handover::Door32, std::string text = "Members only.\r\n") {
    return {gateFiles(mode, handover, text), std::move(caller), bbs, handover};
}

const char PASSWORD[] = "password: ";
const char YES_NO[] = "/n): ";  // an ANSI caller gets colour changes between the letters
const char MORE[] = "]ontinous";

std::vector<CallerStep> wrongPasswords(int count) {
    std::vector<CallerStep> steps{callerTypes(PASSWORD, "WRONG0\r")};
    const char* triesLeft[] = {"4 tries", "3 tries", "2 tries", "1 tries"};
    for (int i = 1; i < count; i++)
        steps.push_back(callerTypes(triesLeft[i - 1], "WRONG" + std::to_string(i) + "\r"));
    return steps;
}

const std::vector<CallCase>& cases() {
    static const std::vector<CallCase> table = {
        {"PasswordRight",
         call(2, {callerTypes(PASSWORD, "sesame\r")}),
         157,
         {"Please enter password: ", "......"},
         {"Welcome to the door."}},
        {"PasswordWrongFiveTimes",
         call(2, wrongPasswords(5)),
         0,
         {"Only 1 tries left.", "Sorry, you have failed to enter the correct password."},
         {"Password Failure"}},
        {"YesNoAnsweredNo",
         call(1, {callerTypes(YES_NO, "n\r")}),
         0,
         {"Do you wish to continue"},
         {"Returning to Tolvek Test BBS."}},
        // The first page, Y at MORE; the second page, N (typed as it comes): the rest of the
        // file is not sent, and the question follows.
        {"MorePagedYesThenNo",
         call(1,
              {callerTypes(MORE, "y"), callerTypes("Line 30 of the house rules.\r\n", "n"),
               callerTypes(YES_NO, "Y\r")},
              Bbs::Synchronet, Handover::Door32, numberedLines(80)),
         157,
         {"Line 01 of the house rules.", "Line 30 of the house rules."},
         {"Welcome to the door."},
         "Line 80 of the house rules."},
        // Hung up once the prompt is there whole, its input colour too: the gate sees the
        // line drop and ends at once, long before any time limit.
        {"HangUpAtThePrompt",
         call(1, {callerHangsUp(std::string(YES_NO) + "\x1b[0;1;37m")}),
         0,
         {"Do you wish to continue"},
         {"Lost Carrier!"}},
        // Mystic and WWIV hand over the caller's own telnet socket.
        {"MysticTelnetPassword",
         call(2, {callerTypes(PASSWORD, "nope\r"), callerTypes("4 tries", "Sesame\r")},
              Bbs::Mystic),
         157,
         {"Only 4 tries left."},
         {"Welcome to the door."}},
        {"MysticTelnetMoreStopped",
         call(1, {callerTypes(MORE, "n"), callerTypes(YES_NO, "n\r")}, Bbs::Mystic,
              Handover::Door32, numberedLines(40)),
         0,
         {"Line 01 of the house rules."},
         {"Returning to Tolvek Test BBS."},
         "Line 40 of the house rules."},
        // WWIV started with the socket's handle alone, and a DOOR.SYS of its own.
        {"WwivHandleAndDoorSys",
         call(1, {callerTypes(YES_NO, "y\r")}, Bbs::Wwiv, Handover::Fd),
         157,
         {"Do you wish to continue"},
         {"Welcome to the door."}},
        {"WwivHangUpAtThePassword",
         call(2, {callerHangsUp(PASSWORD)}, Bbs::Wwiv, Handover::Fd),
         0,
         {"Please enter password: "},
         {"Lost Carrier!"}},
    };
    return table;
}

void expectShown(const std::string& where, const std::vector<std::string>& texts,
                 const std::string& what) {
    for (const std::string& text : texts)
        EXPECT_NE(where.find(text), std::string::npos) << what << " lacks " << text << ":\n"
                                                       << where;
}

std::string caseName(const testing::TestParamInfo<CallCase>& info) { return info.param.name; }

class UnderWine : public testing::TestWithParam<CallCase> {};

TEST_P(UnderWine, TheLauncherGetsTheGatesExitCode) {
    std::string missing = windowsCallsMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const CallCase& c = GetParam();
    CallOutcome onWindows = callOnWindows(c.call);

    EXPECT_EQ(onWindows.exitCode, c.exitCode);
    expectShown(onWindows.received, c.callerSees, "what the caller received");
    expectShown(onWindows.screenText(), c.screenShows, "the local screen");
    if (c.callerNeverSees) {
        EXPECT_EQ(onWindows.received.find(c.callerNeverSees), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, UnderWine, testing::ValuesIn(cases()), caseName);

class WindowsAndLinux : public testing::TestWithParam<CallCase> {};

TEST_P(WindowsAndLinux, SendTheCallerTheSameBytes) {
    std::string missing = windowsCallsMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const CallCase& c = GetParam();
    // Both at once, so that the two runs' clocks are close.
    auto windows = std::async(std::launch::async, [&] { return callOnWindows(c.call); });
    CallOutcome onLinux = callOnLinux(c.call);
    CallOutcome onWindows = windows.get();

    EXPECT_EQ(onLinux.exitCode, c.exitCode);
    EXPECT_EQ(onWindows.exitCode, onLinux.exitCode);
    EXPECT_FALSE(onLinux.received.empty());
    EXPECT_EQ(onWindows.received, onLinux.received);
    EXPECT_EQ(onWindows.comparableScreen(), onLinux.comparableScreen());
    expectShown(onLinux.screenText(), c.screenShows, "the Linux build's local screen");
}

INSTANTIATE_TEST_SUITE_P(Calls, WindowsAndLinux, testing::ValuesIn(cases()), caseName);

}  // namespace
