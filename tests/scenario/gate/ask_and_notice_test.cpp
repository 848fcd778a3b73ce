// The yes/no mode and the notice-only mode, whole local and remote calls from the
// configuration to the exit code.
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Plays calls through the gate in its yes/no and notice-only modes and judges each by its exit
// code, 157 for a caller let on and 0 for one turned away, and by the text shown. A test fills in
// config and dropFile and registers its key presses with machine first, since runGate plays the
// whole call before it returns. Only then do screen() and callerSaw() hold what the checks read.
const int PROCEED = 157, DENIED = 0;

struct Answer {
    const char* name;
    const char* keys;
    int exitCode;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Answer.
void PrintTo(const Answer& c, std::ostream* os) { *os << c.name; }

class AskMode : public GateFixture, public ::testing::WithParamInterface<Answer> {};

// Only the first character counts, and only a capital N (readKey raises n) denies.
TEST_P(AskMode, TheAnswersFirstCharacterDecides) {
    config.mode(1);
    machine.whenScreenShows("Do you wish to continue (Y/n):",
                            [this] { machine.typeText(GetParam().keys); });
    EXPECT_EQ(runGate(), GetParam().exitCode) << screen();
    EXPECT_THAT(screen(), HasSubstr("Tolvek v2.4"));
    if (GetParam().exitCode == PROCEED) EXPECT_THAT(screen(), HasSubstr("Welcome to the door."));
    else EXPECT_THAT(screen(), Not(HasSubstr("Welcome to the door.")));
}

// In BlankThenN the first place holds a blank, so the N behind it does not count. BackspacedN
// takes its N back before Enter, which leaves Y in the first place. Each name becomes part of a
// test name, so it must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, AskMode,
    ::testing::Values(Answer{"EnterAlone", "\r", PROCEED}, Answer{"Y", "Y\r", PROCEED},
                      Answer{"X", "x\r", PROCEED}, Answer{"BlankThenN", " N\r", PROCEED},
                      Answer{"SmallN", "n\r", DENIED}, Answer{"CapitalN", "N\r", DENIED},
                      Answer{"No", "no\r", DENIED},
                      Answer{"NTypedPastTheNinePlaces", "NNNNNNNNNNNNNNN\r", DENIED},
                      Answer{"BackspacedN", "N\bY\r", PROCEED}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

TEST_F(GateFixture, AskModeSendsTheColouredQuestionToAnAnsiCaller) {
    config.mode(1);
    dropFile.remote(2);
    TestLine& line = caller(2);
    // The trigger waits for the tail of the question only, because colour sequences stand between
    // the bracket, the Y and the rest.
    machine.when(callerReceived(line, "/n): "), [&] { line.send("y\r"); });
    EXPECT_EQ(runGate(), PROCEED);
    EXPECT_THAT(callerSaw(), HasSubstr("\r\n\x1b[0;1;36mDo you wish to continue \x1b[0;1;33m("
                                       "\x1b[0;1;31mY\x1b[0;1;33m/n): \x1b[0;1;37mY\r\n"));
    EXPECT_THAT(callerSaw(), HasSubstr("\x1b[0;1;37mWelcome to the door.\n\r\n"));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("Returning to")));
}

TEST_F(GateFixture, AskModeWithoutAnsiSendsThePlainQuestion) {
    config.mode(1);
    dropFile.remote(2).ansi(false);
    TestLine& line = caller(2);
    machine.when(callerReceived(line, "(Y/n): "), [&] { line.send("N\r"); });
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(callerSaw(), HasSubstr("\r\nDo you wish to continue (Y/n): N\r\n"));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("\x1b[")));
}

// The line input's idle limit runs from the start of the input, however much is typed.
TEST_F(GateFixture, AskModeEndsACallerWhoTypesForMoreThanFourMinutes) {
    config.mode(1);
    // Keys come at 30, 60 and so on to 300 seconds with no Enter among them, so the input is never
    // completed by an answer.
    for (int k = 1; k <= 10; k++) machine.at(30.0 * k, [this] { machine.typeText("Y"); });
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(screen(), HasSubstr("No Response In 4 Minutes!"));
}

struct NoticeCase {
    const char* name;
    const char* modeLine;
};
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

class NoticeMode : public GateFixture, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeMode, AnyKeyLetsTheCallerOn) {
    // The mode is set as text, not through config.mode, so that a row can hold a word that is no
    // number.
    config.set(ConfigFile::GATE_MODE, GetParam().modeLine);
    machine.at(5, [this] { machine.typeText("x"); });
    EXPECT_EQ(runGate(), PROCEED) << screen();
    EXPECT_THAT(screen(), HasSubstr("Welcome to the door."));
    EXPECT_THAT(screen(), Not(HasSubstr("Returning to")));
}

INSTANTIATE_TEST_SUITE_P(Modes, NoticeMode,
                         ::testing::Values(NoticeCase{"Zero", "0"}, NoticeCase{"Four", "4"},
                                           NoticeCase{"MinusOne", "-1"},
                                           NoticeCase{"Unreadable", "ask"}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
