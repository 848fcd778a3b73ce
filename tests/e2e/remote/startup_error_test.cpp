// A headless node's start-up errors reach standard error, where the BBS's log finds them;
// any other ending writes nothing there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/e2e/remote_call.h"
#include "tests/support/e2e/command_output.h"
#include "tests/support/e2e/tmux_pane.h"

namespace {

struct HeadlessEnding {
    const char* name;
    const char* config;    // nullptr: the usual ten lines
    const char* dropFile;  // nullptr: none written
    const char* argument;  // the configuration's name; "@" stands for the directory
    int errorlevel;
    const char* onStderr;  // nullptr: nothing at all
    const char* reason;    // the PC's reason after "tolvek: why: "; "@" as above
};

const char kConfig[] = "BBS\r\nTest BBS\r\n0\r\n0\r\n0\r\nHELLO.TXT\r\nOn you go\r\n0\r\n\r\n\r\n";

std::string withDir(const char* text, const std::string& dir) {
    std::string out = text;
    for (size_t at; (at = out.find('@')) != std::string::npos;) out.replace(at, 1, dir);
    return out;
}

// Runs the binary headless in dir with standard output thrown away; its standard error.
std::string runHeadless(const GateDirectory& dir, const std::string& argument, int* errorlevel,
                        const std::string& console = "none") {
    std::string command = "cd " + shellQuote(dir.path()) +
                          " && TOLVEK_CONSOLE=" + shellQuote(console) +
                          " TOLVEK_DRIVE_C=" + shellQuote(dir.path()) + " " +
                          shellQuote(TOLVEK_BINARY) + " " + shellQuote(argument) +
                          " 2>&1 >/dev/null </dev/null";
    return commandOutput(command, errorlevel);
}

class HeadlessStartup : public ::testing::TestWithParam<HeadlessEnding> {};

TEST_P(HeadlessStartup, ReportsOnlyAStartupErrorOnStandardError) {
    const HeadlessEnding& c = GetParam();
    GateDirectory dir;
    // No text file: a node that starts is sent back at once (errorlevel 0).
    dir.write("TOLVEK.CNF", c.config ? c.config : kConfig);
    if (c.dropFile) dir.write("BBS/DOOR.SYS", c.dropFile);
    int errorlevel = -2;
    std::string err = runHeadless(dir, withDir(c.argument, dir.path()), &errorlevel);
    EXPECT_EQ(errorlevel, c.errorlevel);
    if (c.onStderr) EXPECT_NE(err.find(withDir(c.onStderr, dir.path())), std::string::npos) << err;
    else EXPECT_EQ(err, "");
    if (c.reason)
        EXPECT_NE(err.find("tolvek: why: " + withDir(c.reason, dir.path())), std::string::npos)
            << err;
    else EXPECT_EQ(err.find("why:"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, HeadlessStartup,
    ::testing::Values(
        HeadlessEnding{"NoConfiguration", nullptr, nullptr, "NOTHERE.CNF", 1,
                       "tolvek:   Could Not Read NOTHERE.CNF",
                       "NOTHERE.CNF is @/NOTHERE.CNF: No such file or directory; the "
                       "configuration file is tolvek's first argument"},
        // A host path is no DOS path: drive C: is the directory, and the name is looked for
        // below it.
        HeadlessEnding{"HostPathToTheConfiguration", nullptr, nullptr, "@/TOLVEK.CNF", 1,
                       "tolvek:   Could Not Read @/TOLVEK.CNF",
                       "@/TOLVEK.CNF: not on a mapped drive: DOS paths are relative to the drive "
                       "mapping, see tolvek(1) (drive C: is @, set by TOLVEK_DRIVE_C)"},
        HeadlessEnding{"NoDropFile", nullptr, nullptr, "TOLVEK.CNF", 1,
                       "tolvek:   Could Not Read DOOR.SYS",
                       "BBS\\DOOR.SYS is @/BBS/DOOR.SYS: No such file or directory; the drop "
                       "file's directory is line 1 of TOLVEK.CNF"},
        HeadlessEnding{"OneLineConfiguration", "NODES\r\n", "COM0:\r\n", "TOLVEK.CNF", 1,
                       "tolvek:   Could Not Read DOOR.SYS",
                       "NODES\\DOOR.SYS: @ has no directory NODES: No such file or directory"},
        HeadlessEnding{"NoSuchPort", nullptr, "COM5:\r\n", "TOLVEK.CNF", 1,
                       "tolvek:   Cannot Open Communications Port!",
                       "no UART was looked for: the drop file's line 1 names no port COM1: to "
                       "COM4:"},
        HeadlessEnding{"PortNotWired", nullptr, "COM1:\r\n", "TOLVEK.CNF", 1,
                       "tolvek:   Cannot Open Communications Port!",
                       "the program looked for COM1's UART at 3F8h and none answers: TOLVEK_COM1 "
                       "is not set"},
        HeadlessEnding{"EmptyDropFile", nullptr, "", "TOLVEK.CNF", 1,
                       "tolvek:   Cannot Open Communications Port!",
                       "BBS\\DOOR.SYS (@/BBS/DOOR.SYS) is empty"},
        HeadlessEnding{"TextFileMissing", nullptr, "COM0:\r\n", "TOLVEK.CNF", 0, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<HeadlessEnding>& info) {
        return std::string(info.param.name);
    });

// A drop file the node may not read: its errno, where the program says only "Could Not
// Read". Root reads any file, so as root the node runs as nobody.
TEST(HeadlessStartupReason, AnUnreadableDropFileIsNamedWithItsErrno) {
    GateDirectory dir;
    dir.write("TOLVEK.CNF", kConfig);
    dir.write("BBS/DOOR.SYS", "COM0:\r\n");
    std::string path = shellQuote(dir.path());
    ASSERT_EQ(system(("chmod 0755 " + path + " " + path + "/BBS && chmod 0644 " + path +
                      "/TOLVEK.CNF && chmod 0 " + path + "/BBS/DOOR.SYS")
                         .c_str()),
              0);
    std::string asUser = getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    int errorlevel = -2;
    std::string err = commandOutput(
        "cd " + path + " && TOLVEK_CONSOLE=none TOLVEK_DRIVE_C=" + path + " " + asUser +
            shellQuote(TOLVEK_BINARY) + " TOLVEK.CNF 2>&1 >/dev/null </dev/null",
        &errorlevel);
    EXPECT_EQ(errorlevel, 1);
    EXPECT_NE(err.find("tolvek: why: BBS\\DOOR.SYS is " + dir.path() +
                       "/BBS/DOOR.SYS: Permission denied"),
              std::string::npos)
        << err;
}

// A dump: console's file holds the reason below the screen.
TEST(HeadlessStartupReason, TheDumpFileHoldsTheReasonBelowTheScreen) {
    GateDirectory dir;
    dir.write("TOLVEK.CNF", kConfig);
    int errorlevel = -2;
    runHeadless(dir, "TOLVEK.CNF", &errorlevel, "dump:" + dir.path() + "/SCREEN.TXT");
    EXPECT_EQ(errorlevel, 1);
    std::string dump = dir.read("SCREEN.TXT");
    EXPECT_NE(dump.find("Could Not Read DOOR.SYS"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\nwhy: BBS\\DOOR.SYS is " + dir.path() + "/BBS/DOOR.SYS: No such file"),
              std::string::npos)
        << dump;
}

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
