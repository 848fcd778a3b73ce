// What today's callers' terminals send for Backspace, Enter and the cursor and function
// keys, typed at each of the gate's prompts: DEL erases like Backspace, a key's escape
// sequence is one key that answers nothing and types nothing, a bare LF is Enter and the LF
// of CR LF is not a second one.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const int PROCEED = 157, DENIED = 0;
const char QUESTION[] = "/n): ";
const char PASSWORD[] = "Please enter password: ";
const char MORE[] = "]edisplay";

const std::string UP = "\x1b[A", DOWN = "\x1b[B", RIGHT = "\x1b[C", LEFT = "\x1b[D";
const std::string F1 = "\x1bOP", F5 = "\x1b[15~", CTRL_RIGHT = "\x1b[1;5C", DEL = "\x7f";

// A remote ANSI caller on COM2 who types answers[k] when the prompt has been sent k+1
// times: the question (mode 1) or the password SESAME (mode 2).
struct GateKeysCase {
    const char* name;
    int mode;
    std::vector<std::string> answers;
    int exitCode;
    int prompts;  // how often the prompt is sent
};
void PrintTo(const GateKeysCase& c, std::ostream* os) { *os << c.name; }

class GateKeys : public GateFixture, public ::testing::WithParamInterface<GateKeysCase> {};

TEST_P(GateKeys, AnswerAsTheCallerMeantIt) {
    const GateKeysCase& c = GetParam();
    config.mode(c.mode);
    config.set(ConfigFile::PASSWORD, "SESAME");
    dropFile.remote(2);
    dropFile.set(DropFile::PAGE_LENGTH, "99");
    TestLine& line = caller(2);
    const char* prompt = c.mode == 1 ? QUESTION : PASSWORD;
    for (size_t k = 0; k < c.answers.size(); k++) {
        std::string typed = c.answers[k];
        machine.when([&line, k, prompt] { return countOf(line.received(), prompt) > (int)k; },
                     [&line, typed] { line.send(typed); });
    }
    EXPECT_EQ(runGate(), c.exitCode) << withoutEscapes(callerSaw());
    EXPECT_EQ(countOf(callerSaw(), prompt), c.prompts);
    EXPECT_THAT(callerSaw(), Not(HasSubstr("[A"))) << "a cursor key was echoed";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GateKeys,
    ::testing::Values(
        GateKeysCase{"QuestionDelErasesTheN", 1, {"n" + DEL + "y\r"}, PROCEED, 1},
        GateKeysCase{"QuestionDelOverEverything", 1, {"no" + DEL + DEL + DEL + "\r"}, PROCEED, 1},
        GateKeysCase{"QuestionArrowsThenN", 1, {UP + DOWN + LEFT + RIGHT + F1 + "n\r"}, DENIED, 1},
        GateKeysCase{"QuestionLoneEscThenN", 1, {"\x1bn\r"}, DENIED, 1},
        GateKeysCase{"QuestionBareLineFeed", 1, {"n\n"}, DENIED, 1},
        GateKeysCase{"QuestionLineFeedAlone", 1, {"\n"}, PROCEED, 1},
        GateKeysCase{"QuestionCrLf", 1, {"n\r\n"}, DENIED, 1},
        GateKeysCase{"PasswordDelErases", 2, {"sesx" + DEL + "ame\r"}, PROCEED, 1},
        GateKeysCase{"PasswordArrowKeys", 2, {"se" + LEFT + "s" + UP + "ame\r"}, PROCEED, 1},
        GateKeysCase{
            "PasswordKeysWithParameters", 2, {CTRL_RIGHT + "ses" + F5 + "ame\x1bOA\r"}, PROCEED, 1},
        GateKeysCase{"PasswordLoneEscTypesNothing",
                     2,
                     {"ses\x1b"
                      "ame\r"},
                     PROCEED,
                     1},
        // Esc "[" and then a control character: the sequence is cut, Enter still counts.
        GateKeysCase{"PasswordCutSequenceKeepsTheEnter", 2, {"sesame\x1b[\r"}, PROCEED, 1},
        GateKeysCase{"PasswordBareLineFeed", 2, {"sesame\n"}, PROCEED, 1},
        // Were the LF a second Enter, it would end the second try empty.
        GateKeysCase{"PasswordCrLfIsOneEnter", 2, {"wrong\r\n", "sesame\r\n"}, PROCEED, 2}),
    [](const ::testing::TestParamInfo<GateKeysCase>& info) {
        return std::string(info.param.name);
    });

// A text of 10 numbered lines in pages of 3 for a remote ANSI caller who answers the k-th
// MORE prompt with answers[k], then the question with N: a line end that reached the
// question first would answer it empty and let him on.
struct MoreKeysCase {
    const char* name;
    std::vector<std::string> answers;
    int prompts;
    bool lastLineShown;
};
void PrintTo(const MoreKeysCase& c, std::ostream* os) { *os << c.name; }

class MoreKeys : public GateFixture, public ::testing::WithParamInterface<MoreKeysCase> {};

TEST_P(MoreKeys, OnlyTheAnswerKeysAnswer) {
    const MoreKeysCase& c = GetParam();
    config.mode(1);
    dropFile.remote(2);
    dropFile.set(DropFile::PAGE_LENGTH, "3");
    textBody.clear();
    for (int i = 1; i <= 10; i++) textBody += "Line " + std::to_string(i) + "\r\n";
    TestLine& line = caller(2);
    for (size_t k = 0; k < c.answers.size(); k++) {
        std::string typed = c.answers[k];
        machine.when([&line, k] { return countOf(line.received(), MORE) > (int)k; },
                     [&line, typed] { line.send(typed); });
    }
    machine.when(callerReceived(line, QUESTION), [&line] { line.send("n\r"); });
    EXPECT_EQ(runGate(), DENIED) << withoutEscapes(callerSaw());
    EXPECT_EQ(countOf(callerSaw(), MORE), c.prompts) << withoutEscapes(callerSaw());
    EXPECT_EQ(callerSaw().find("Line 10") != std::string::npos, c.lastLineShown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MoreKeys,
    ::testing::Values(MoreKeysCase{"YesEnterNo", {"y", "\r", "n"}, 3, false},
                      // Right is Esc "[" "C": its C must not answer Continuous.
                      MoreKeysCase{"RightArrowIsNoAnswer", {RIGHT + "y", "n"}, 2, false},
                      MoreKeysCase{"FunctionKeyIsNoAnswer", {F1 + "y", "n"}, 2, false},
                      MoreKeysCase{"BareLineFeedIsEnter", {"\n", "n"}, 2, false},
                      MoreKeysCase{"CrLfAnswersOnePrompt", {"\r\n", "n"}, 2, false},
                      MoreKeysCase{"ContinuousStillWorks", {"c"}, 1, true},
                      // A line-at-a-time client sends each answer with its line end.
                      MoreKeysCase{"LineModeAnswersOneEach", {"y\n", "\n", "n\n"}, 3, false},
                      MoreKeysCase{"LineModeCrLfAnswersOneEach", {"y\r\n", "n\r\n"}, 2, false}),
    [](const ::testing::TestParamInfo<MoreKeysCase>& info) {
        return std::string(info.param.name);
    });

// A page prompt after the file's last line, answered by a line-at-a-time client: the
// answer's line end must not reach the question after the file and answer it empty.
struct LastPageCase {
    const char* name;
    const char* firstByte;  // "" for a MORE file, "@" for press-any-key pages
    const char* prompt;
};
void PrintTo(const LastPageCase& c, std::ostream* os) { *os << c.name; }

class LastPageAnswer : public GateFixture, public ::testing::WithParamInterface<LastPageCase> {};

TEST_P(LastPageAnswer, TakesItsLineEndWithIt) {
    config.mode(1);
    dropFile.remote(2);
    dropFile.set(DropFile::PAGE_LENGTH, "3");
    textBody = std::string(GetParam().firstByte) + "Line 1\r\nLine 2\r\nLine 3\r\n";
    TestLine& line = caller(2);
    machine.when(callerReceived(line, GetParam().prompt), [&line] { line.send("y\n"); });
    machine.when(callerReceived(line, QUESTION), [&line] { line.send("n\r"); });
    EXPECT_EQ(runGate(), DENIED) << withoutEscapes(callerSaw());
    EXPECT_EQ(countOf(callerSaw(), GetParam().prompt), 1);
}

INSTANTIATE_TEST_SUITE_P(Prompts, LastPageAnswer,
                         ::testing::Values(LastPageCase{"More", "", MORE},
                                           LastPageCase{"AnyKey", "@", "To Continue"}),
                         [](const ::testing::TestParamInfo<LastPageCase>& info) {
                             return std::string(info.param.name);
                         });

// An Esc and a "[" typed a second apart are two keys: the "[" is typed into the field.
TEST_F(GateFixture, AnEscTypedAloneIsNoSequenceWithWhatComesLater) {
    config.mode(2);
    config.set(ConfigFile::PASSWORD, "SES[AM");
    dropFile.remote(2);
    dropFile.set(DropFile::PAGE_LENGTH, "99");
    TestLine& line = caller(2);
    machine.when(callerReceived(line, PASSWORD), [this, &line] {
        line.send("ses\x1b");
        double later = machine.secondsSinceStart() + 1;
        machine.at(later, [&line] { line.send("[am\r"); });
    });
    EXPECT_EQ(runGate(), PROCEED) << withoutEscapes(callerSaw());
}

}  // namespace
