// The password mode: five tries through the field editor, with a remote caller typing.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Plays the password mode with a caller on COM2 and checks the exit code, the number of prompts
// and the exact bytes sent back. callerTypes sets up the mode, the drop file and the line and ties
// each try to its own prompt, so it must run before runGate. Tests that set no password count on
// the fixture's SESAME, which makes the field six places wide.
const int PROCEED = 157, DENIED = 0;
const char PROMPT[] = "Please enter password: ";

class PasswordGate : public GateFixture {
protected:
    // A remote ANSI caller on COM2 who types tries[k] at the (k+1)th password prompt.
    void callerTypes(const std::vector<std::string>& tries) {
        config.mode(2);
        dropFile.remote(2);
        dropFile.set(DropFile::PAGE_LENGTH, "99");  // no page prompt between the tries
        TestLine& line = caller(2);
        for (size_t k = 0; k < tries.size(); k++) {
            // Each trigger keeps its own copy, since tries is often a temporary that is gone
            // before runGate plays the call.
            std::string typed = tries[k];
            // Earlier prompts stay in the received text, so they are counted: try 0 goes out once
            // the count is above 0, try 1 once it is above 1, which is the second prompt.
            machine.when([&line, k] { return countOf(line.received(), PROMPT) > (int)k; },
                         [&line, typed] { line.send(typed); });
        }
    }
    std::string saw() { return withoutEscapes(callerSaw()); }
};

struct PasswordCase {
    const char* name;
    std::string password;
    std::vector<std::string> tries;
    int exitCode;
};
void PrintTo(const PasswordCase& c, std::ostream* os) { *os << c.name; }

class PasswordCases : public PasswordGate, public ::testing::WithParamInterface<PasswordCase> {};

const std::string Z97(97, 'Z');
// Twelve letters and 85 blanks make 97 characters, the same length as Z97, so the two rows differ
// only in what lies past the twelfth place.
const std::string Z12_THEN_BLANKS = std::string(12, 'Z') + std::string(85, ' ');
const std::vector<std::string> FIVE(const std::string& t) { return {t, t, t, t, t}; }

TEST_P(PasswordCases, TheWholeFieldIsComparedIgnoringCase) {
    config.set(ConfigFile::PASSWORD, GetParam().password);
    callerTypes(GetParam().tries);
    EXPECT_EQ(runGate(), GetParam().exitCode) << saw();
    // A right entry must end the prompting at once, and five wrong ones must bring no sixth
    // prompt.
    EXPECT_EQ(countOf(callerSaw(), PROMPT), (int)GetParam().tries.size());
}

// The field takes at most twelve characters and the rest compares as blanks. A thirteenth letter
// can therefore never be matched, while a thirteenth blank matches by itself. SES against SESAME
// leaves three blanks where AME should be, so it uses up a try.
INSTANTIATE_TEST_SUITE_P(
    Entries, PasswordCases,
    ::testing::Values(
        PasswordCase{"OtherLetterCase", "SESAME", {"sesame\r"}, PROCEED},
        PasswordCase{"ShortEntryIsAWrongTry", "SESAME", {"SES\r", "SESAME\r"}, PROCEED},
        PasswordCase{"TrailingBlanksMayBeLeftBlank", "AB  ", {"ab\r"}, PROCEED},
        PasswordCase{"TwelveCharacters", "ABCDEFGHIJKL", {"abcdefghijkl\r"}, PROCEED},
        PasswordCase{"ThirteenCannotBeTyped", "ABCDEFGHIJKLM", FIVE("ABCDEFGHIJKLM\r"), DENIED},
        PasswordCase{"ThirteenEndingInABlank", "ABCDEFGHIJKL ", {"ABCDEFGHIJKL\r"}, PROCEED},
        PasswordCase{"EmptyPasswordEnterAlone", "", {"\r"}, PROCEED},
        PasswordCase{"NinetySevenCannotBeTyped", Z97, FIVE(std::string(120, 'Z') + "\r"), DENIED},
        PasswordCase{
            "NinetySevenEndingInBlanks", Z12_THEN_BLANKS, {std::string(20, 'z') + "\r"}, PROCEED},
        PasswordCase{
            "RightOnTheFifthTry", "SESAME", {"X\r", "X\r", "X\r", "X\r", "Sesame\r"}, PROCEED}),
    [](const ::testing::TestParamInfo<PasswordCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(PasswordGate, FiveWrongTriesGetTheirMessagesInOrder) {
    callerTypes(FIVE("OPEN\r"));
    EXPECT_EQ(runGate(), DENIED);
    std::string expected;
    // Four wrong tries count down from 4 to 1; the fifth gets the closing message below instead.
    for (int left = 4; left >= 1; left--)
        expected += std::string(PROMPT) + "      \r\n\r\n Wrong Password! \a Only " +
                    std::to_string(left) + " tries left.\r\n\r\n\a\r\n";
    expected += std::string(PROMPT) + "      \r\n\r\n\r\nSorry, you have failed to enter the "
                                      "correct password.\r\n\a";
    // The field is drawn blank, the cursor put back, and each key echoed as a dot; the
    // dots and cursor moves are taken out here, the blanks of the drawing stay.
    std::string seen = saw();
    std::string compact = seen;
    // OPEN echoes as four dots per try, so each pass removes the dots of one try until none are
    // left.
    for (size_t at; (at = compact.find("....")) != std::string::npos;) compact.erase(at, 4);
    EXPECT_THAT(compact, HasSubstr(expected));
    EXPECT_THAT(screen(), HasSubstr("Password Failure"));
    EXPECT_THAT(seen, Not(HasSubstr("Password Failure")));
}

TEST_F(PasswordGate, TheFieldIsAsWideAsThePasswordAndEchoesDots) {
    // Twelve keys go into six places: the first six spell the password, and the other six are
    // neither stored nor echoed.
    callerTypes({"sesamesesame\r"});
    EXPECT_EQ(runGate(), PROCEED);
    std::string field = "\x1b[0;1;37m      ";
    for (int i = 0; i < 6; i++) field += "\x1b[1D";
    field += "......\r\n";
    EXPECT_THAT(callerSaw(), HasSubstr(std::string("\x1b[0;1;32m\r\n") + PROMPT + field));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("sesame")));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("SESAME")));
}

// Bytes no position takes, from the caller: NUL, control characters and 128 to 255. The
// line feed is Enter and DEL erases, like Backspace.
std::string callerJunk() {
    std::string s;
    for (int c = 0; c < 256; c++)
        if ((c < 32 && c != 8 && c != 10 && c != 13) || c > 127) s += (char)c;
    return s;
}

TEST_F(PasswordGate, CallerBytesNoPositionTakesChangeNothing) {
    callerTypes({callerJunk() + "SES" + callerJunk() + "AME" + callerJunk() + "\r"});
    EXPECT_EQ(runGate(), PROCEED) << saw();
    EXPECT_EQ(countOf(callerSaw(), PROMPT), 1);
}

// In the editor every key restarts the idle limit, so a slow typist is not ended.
TEST_F(PasswordGate, KeysEveryThirtySecondsKeepTheCallerPastFourMinutes) {
    config.mode(2);
    dropFile.remote(2);
    TestLine& line = caller(2);
    for (int k = 1; k <= 10; k++) machine.at(30.0 * k, [&line] { line.send("Q"); });
    // The ten Qs can fill only six places, so six backspaces empty the field before the password
    // is typed.
    machine.at(330, [&line] { line.send("\b\b\b\b\b\bSESAME\r"); });
    EXPECT_EQ(runGate(), PROCEED) << saw();
    EXPECT_THAT(saw(), Not(HasSubstr("No Response")));
}

}  // namespace
