// A headless node's start-up errors reach standard error, where the BBS's log finds them;
// any other ending writes nothing there.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/command_output.h"
#include "tests/support/e2e/tmux_pane.h"

namespace {

struct HeadlessEnding {
    const char* name;
    const char* dropFile;  // nullptr: none written
    const char* argument;  // the configuration's name
    int errorlevel;
    const char* onStderr;  // nullptr: nothing at all
};

// Runs the binary headless in dir with standard output thrown away; its standard error.
std::string runHeadless(const GateDirectory& dir, const std::string& argument, int* errorlevel) {
    std::string command = "cd " + shellQuote(dir.path()) +
                          " && TOLVEK_CONSOLE=none TOLVEK_DRIVE_C=" + shellQuote(dir.path()) + " " +
                          shellQuote(TOLVEK_BINARY) + " " + shellQuote(argument) +
                          " 2>&1 >/dev/null </dev/null";
    return commandOutput(command, errorlevel);
}

class HeadlessStartup : public ::testing::TestWithParam<HeadlessEnding> {};

TEST_P(HeadlessStartup, ReportsOnlyAStartupErrorOnStandardError) {
    const HeadlessEnding& c = GetParam();
    GateDirectory dir;
    // No text file: a node that starts is sent back at once (errorlevel 0).
    dir.write("TOLVEK.CNF",
              "BBS\r\nTest BBS\r\n0\r\n0\r\n0\r\nHELLO.TXT\r\nOn you go\r\n0\r\n\r\n\r\n");
    if (c.dropFile) dir.write("BBS/DOOR.SYS", c.dropFile);
    int errorlevel = -2;
    std::string err = runHeadless(dir, c.argument, &errorlevel);
    EXPECT_EQ(errorlevel, c.errorlevel);
    if (c.onStderr) EXPECT_NE(err.find(c.onStderr), std::string::npos) << err;
    else EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Endings, HeadlessStartup,
    ::testing::Values(HeadlessEnding{"NoConfiguration", nullptr, "NOTHERE.CNF", 1,
                                     "tolvek:   Could Not Read NOTHERE.CNF"},
                      HeadlessEnding{"NoDropFile", nullptr, "TOLVEK.CNF", 1,
                                     "tolvek:   Could Not Read DOOR.SYS"},
                      HeadlessEnding{"NoSuchPort", "COM5:\r\n", "TOLVEK.CNF", 1,
                                     "tolvek:   Cannot Open Communications Port!"},
                      HeadlessEnding{"TextFileMissing", "COM0:\r\n", "TOLVEK.CNF", 0, nullptr}),
    [](const ::testing::TestParamInfo<HeadlessEnding>& info) {
        return std::string(info.param.name);
    });

// A local session started without a terminal (as from cron or a service) and without a
// caller's line: nobody could see or answer it, so it is refused at once instead of waiting
// out the four-minute inactivity limit unseen. A headless console named outright is the
// operator's choice and runs.
TEST(HeadlessStartup, WithNoTerminalAndNoLineTheNodeIsRefusedAtOnce) {
    GateDirectory dir;
    dir.write("TOLVEK.CNF",
              "BBS\r\nTest BBS\r\n0\r\n0\r\n0\r\nHELLO.TXT\r\nOn you go\r\n0\r\n\r\n\r\n");
    dir.write("BBS/DOOR.SYS", "COM0:\r\n");
    std::string start = "cd " + shellQuote(dir.path()) +
                        " && TOLVEK_DRIVE_C=" + shellQuote(dir.path()) + " setsid ";
    int errorlevel = -2;
    std::string err = commandOutput(
        start + shellQuote(TOLVEK_BINARY) + " TOLVEK.CNF 2>&1 >/dev/null </dev/null", &errorlevel);
    EXPECT_EQ(errorlevel, 1);
    EXPECT_NE(err.find("tolvek: no terminal to be the console"), std::string::npos) << err;
    EXPECT_NE(err.find("TOLVEK_CONSOLE=none"), std::string::npos) << err;
    err = commandOutput(start + "env TOLVEK_CONSOLE=none " + shellQuote(TOLVEK_BINARY) +
                            " TOLVEK.CNF 2>&1 >/dev/null </dev/null",
                        &errorlevel);
    EXPECT_EQ(errorlevel, 0) << err;  // no text file: sent back at once
}

}  // namespace
