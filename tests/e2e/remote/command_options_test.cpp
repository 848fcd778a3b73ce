// The command line's options: --help, -h and --version answer on standard output with
// status 0 before the PC is built (no terminal taken, no file read, no port waited on); any
// other dash-argument is refused, and a configuration whose name begins with a dash is
// still read when named ./-NAME.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/e2e/command_output.h"
#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/tmux_pane.h"

namespace {

struct OptionCase {
    const char* name;
    const char* program;
    const char* argument;
    int status;
    const char* onStdout;  // nullptr: nothing
    const char* onStderr;  // nullptr: nothing
};

// A listen: port that would wait for ever and a console setting that would fail: an option
// answered first never meets either.
std::string run(const std::string& dir, const OptionCase& c, std::string* err, int* status) {
    std::string errFile = dir + "/stderr.txt";
    std::string command = "cd " + shellQuote(dir) +
                          " && TOLVEK_COM1=listen:127.0.0.1:1 TOLVEK_CONSOLE=bogus " +
                          shellQuote(c.program) + " " + shellQuote(c.argument) + " 2>" +
                          shellQuote(errFile) + " </dev/null";
    std::string out = commandOutput(command, status);
    *err = commandOutput("cat " + shellQuote(errFile));
    return out;
}

class CommandOption : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandOption, IsAnsweredBeforeAnythingElse) {
    const OptionCase& c = GetParam();
    GateDirectory dir;
    std::string err;
    int status = -2;
    std::string out = run(dir.path(), c, &err, &status);
    EXPECT_EQ(status, c.status) << out << err;
    if (c.onStdout) EXPECT_NE(out.find(c.onStdout), std::string::npos) << out;
    else EXPECT_EQ(out, "");
    if (c.onStderr) EXPECT_NE(err.find(c.onStderr), std::string::npos) << err;
    else EXPECT_EQ(err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandOption,
    ::testing::Values(OptionCase{"Help", TOLVEK_BINARY, "--help", 0, "usage: tolvek [CONFIG]",
                                 nullptr},
                      OptionCase{"ShortHelp", TOLVEK_BINARY, "-h", 0, "man tolvek", nullptr},
                      OptionCase{"Version", TOLVEK_BINARY, "--version", 0, "tolvek 2.4\n", nullptr},
                      OptionCase{"UnknownOption", TOLVEK_BINARY, "--x", 1, nullptr,
                                 "tolvek: unknown option --x (tolvek --help lists the options; a "
                                 "configuration file of that name is ./--x)"},
                      OptionCase{"ConsoleHelp", TOLVEK_CONSOLE_CLIENT, "--help", 0,
                                 "usage: tolvek-console", nullptr},
                      OptionCase{"ConsoleVersion", TOLVEK_CONSOLE_CLIENT, "--version", 0,
                                 "tolvek-console 2.4\n", nullptr},
                      OptionCase{"ConsoleUnknownOption", TOLVEK_CONSOLE_CLIENT, "--x", 2, nullptr,
                                 "tolvek-console: unknown option --x"}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

// A configuration named --x is read as ./--x: the gate runs (no text file: sent back, 0).
TEST(CommandOption, AConfigurationNamedWithADashIsReadThroughDotSlash) {
    GateDirectory dir;
    dir.write("--x", "BBS\r\nTest BBS\r\n0\r\n0\r\n0\r\nHELLO.TXT\r\nOn you go\r\n0\r\n\r\n\r\n");
    dir.write("BBS/DOOR.SYS", "COM0:\r\n");
    int status = -2;
    std::string err = commandOutput("cd " + shellQuote(dir.path()) + " && TOLVEK_CONSOLE=none " +
                                        shellQuote(TOLVEK_BINARY) +
                                        " ./--x 2>&1 >/dev/null </dev/null",
                                    &status);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
}

}  // namespace
