// The main routine end to end: which configuration is read, the banner on every way out,
// and what the caller is sent when let through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/program/gate_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Plays whole calls and checks the exit code together with what the screen and the caller were
// shown. The kPaths table pairs a mode and an answer with code 157, which comes with the welcome
// message, or 0. UnreadableConfig covers code 1, where the run stops without a banner. Settings
// and key triggers must be in place before runGate, which plays the call to its end.
const char kBanner[] =
    "Tolvek v2.4\nCompile Date - 08/29/90\nCopyright (c) 1990 The Tolvek developers. All rights "
    "reserved.";
const char kQuestion[] = "Do you wish to continue";
const char kAnyKey[] = "Press [Any Key]";
const char kNotice[] = "Returning to Tolvek Test BBS.";
enum : uint8_t { BRIGHT_CYAN_ON_BLACK = 0x0B };

struct PathCase {
    const char* name;
    int mode;
    bool textFile;
    const char* prompt;  // what the screen shows when the answer is typed
    const char* answer;
    int code;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// The row without a text file has a null prompt: it is in the yes/no mode, yet the call ends with
// 0 and no key is typed.
const PathCase kPaths[] = {
    {"NoticeOnlyAfterAKey", 0, true, kAnyKey, "x", 157},
    {"ModeFourIsNoticeOnly", 4, true, kAnyKey, "x", 157},
    {"ModeMinusOneIsNoticeOnly", -1, true, kAnyKey, "x", 157},
    {"TextFileMissing", 1, false, nullptr, "", 0},
    {"AskAnsweredN", 1, true, kQuestion, "n\r", 0},
    {"AskAnsweredNo", 1, true, kQuestion, "NO\r", 0},
    {"AskAnsweredEnter", 1, true, kQuestion, "\r", 157},
    {"AskAnsweredY", 1, true, kQuestion, "Y\r", 157},
    {"AskAnsweredBlankN", 1, true, kQuestion, " N\r", 157},
};

class GatePath : public GateFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(GatePath, EndsWithTheBannerAndItsExitCode) {
    const PathCase& p = GetParam();
    config.mode(p.mode);
    if (!p.textFile) textName = "";
    if (p.prompt) {
        // The lambda keeps its own copy of the answer, because it runs inside runGate, after this
        // block and its local string are gone.
        std::string answer = p.answer;
        machine.whenScreenShows(p.prompt, [this, answer] { machine.typeText(answer); });
    }
    EXPECT_EQ(runGate(), p.code);
    std::string s = screen();
    EXPECT_THAT(s, HasSubstr(kBanner));
    if (p.code == 157) {
        EXPECT_THAT(s, Not(HasSubstr("Returning to")));
        EXPECT_THAT(s, HasSubstr("Welcome to the door."));
    } else {
        EXPECT_GT(s.find(kNotice), s.find(kBanner));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GatePath, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GateFixture, BannerIsCyanOnTheLocalScreenEvenWithoutAnsi) {
    dropFile.ansi(false);
    textName = "";
    EXPECT_EQ(runGate(), 0);
    // The banner's row is not fixed, so the rows are searched from the top and the column where
    // the text starts gives the cell to check. The first match ends the test; falling out of the
    // loop means no banner was found and is a failure.
    for (int row = 0; row < 23; row++) {
        size_t at = machine.screenRow(row).find("Tolvek v2.4");
        if (at == std::string::npos) continue;
        EXPECT_EQ(machine.attrAt(row, static_cast<int>(at)), BRIGHT_CYAN_ON_BLACK);
        return;
    }
    ADD_FAILURE() << "no banner on the screen:\n" << screen();
}

TEST_F(GateFixture, CallerLetThroughGetsTheMessageWithItsLineFeedAndNoBanner) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    config.mode(1);
    // The answer comes down the line, but its cue is the local screen, which shows the question in
    // a remote call too.
    machine.whenScreenShows(kQuestion, [&line] { line.send("Y\r"); });
    EXPECT_EQ(runGate(), 157);
    EXPECT_THAT(line.received(), HasSubstr("\r\n\x1b[0;1;37mWelcome to the door.\n\r\n"));
    EXPECT_THAT(line.received(), Not(HasSubstr("Tolvek v2.4")));
    EXPECT_THAT(line.received(), Not(HasSubstr("Returning to")));
}

TEST_F(GateFixture, FirstArgumentNamesTheConfiguration) {
    // configPath and the first argument must agree for the call to go through; the second argument
    // names another file to show that it is not used.
    configPath = "NODE2.CNF";
    machine.whenScreenShows(kAnyKey, [this] { machine.pressKey('x'); });
    EXPECT_EQ(runGate({"NODE2.CNF", "IGNORED.CNF"}), 157);
}

struct MissingConfig {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};
void PrintTo(const MissingConfig& c, std::ostream* os) { *os << c.name; }
// With no argument the message names TOLVEK.CNF, the default. In the second row the first argument
// is the one reported, although the default name follows it.
const MissingConfig kMissing[] = {
    {"Default", {}, "Could Not Read TOLVEK.CNF"},
    {"NamedOnTheCommandLine",
     {"C:\\GATE\\NODE9.CNF", "TOLVEK.CNF"},
     "Could Not Read C:\\GATE\\NODE9.CNF"},
};

class UnreadableConfig : public GateFixture, public ::testing::WithParamInterface<MissingConfig> {};

TEST_P(UnreadableConfig, EndsWithItsMessageAndExitCodeOne) {
    // The configuration goes under a name that neither row asks for, so both runs miss it.
    configPath = "ELSEWHERE.CNF";
    EXPECT_EQ(runGate(GetParam().args), 1);
    EXPECT_THAT(screen(), HasSubstr(GetParam().message));
    EXPECT_THAT(screen(), Not(HasSubstr("Tolvek v2.4")));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableConfig, ::testing::ValuesIn(kMissing),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
