// The same whole calls on both builds: the Linux binary and TOLVEK.COM in DOSBox must end
// with the same exit code and leave the same local screen. Each case also says what the
// screen must show, so that two builds going wrong the same way do not pass.
#include <gtest/gtest.h>

#include <future>

#include "tests/dos_diff/two_builds.h"
#include "tests/support/gate_files.h"

namespace {

struct CallCase {
    const char* name;
    DriveSetup setup;
    std::vector<ScriptKey> keys;
    int exitCode;
    std::vector<std::string> screenShows;
    const char* fileAfter = nullptr;  // a file both runs must leave the same
};

void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

DriveSetup gateFiles(ConfigFile config, DropFile drop = DropFile(),
                     std::string text = "Members only beyond this point.\r\n") {
    return [=](const GateDirectory& dir) { dir.writeGateFiles(config, drop, "NOTICE.TXT", text); };
}

const std::vector<CallCase>& cases() {
    static const std::vector<CallCase> table = {
        {"MissingConfiguration", [](const GateDirectory&) {}, {}, 1,
         {"Could Not Read TOLVEK.CNF"}},
        {"LocalYes", gateFiles(ConfigFile().mode(1)), answer("(Y/n)", "Y\r"), 157,
         {"Do you wish to continue", "Welcome to the door.", "Tolvek v2.4"}},
    };
    return table;
}

class BothBuilds : public testing::TestWithParam<CallCase> {};

TEST_P(BothBuilds, EndTheSameWay) {
    std::string missing = dosBoxMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const CallCase& c = GetParam();
    // Both at once: the clock on the status line reads the same minute on both.
    auto dos = std::async(std::launch::async, [&] { return runInDosBox(c.setup, c.keys); });
    CallOutcome onLinux = runOnLinux(c.setup, c.keys);
    CallOutcome onDos = dos.get();

    EXPECT_EQ(onLinux.exitCode, c.exitCode);
    EXPECT_EQ(onDos.exitCode, onLinux.exitCode);
    EXPECT_EQ(onDos.screenText(), onLinux.screenText());
    for (const std::string& text : c.screenShows)
        EXPECT_NE(onLinux.screenText().find(text), std::string::npos) << text << "\n" << onLinux.screenText();
    if (c.fileAfter) {
        EXPECT_EQ(onDos.file(c.fileAfter), onLinux.file(c.fileAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, BothBuilds, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<CallCase>& info) { return info.param.name; });

}  // namespace
