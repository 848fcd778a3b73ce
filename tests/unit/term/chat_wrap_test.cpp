// The chat's word wrap at 76 columns: what each side sees for the keys typed, and where the
// chat line stands afterwards.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_machine.h"
#include "serial/com_port.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "term/chat.h"

namespace {

std::string letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i++) s += (char)('a' + i % 26);
    return s;
}

std::string trimmed(std::string row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

struct WrapCase {
    const char* name;
    std::string keys;
    std::string row0, row1;  // the local screen's first two rows afterwards
    int column;              // chatColumn afterwards
    int linesCounted;        // wraps add to lineCount, Enter does not
};

std::vector<WrapCase> wrapCases() {
    const std::string x72(72, 'x'), x76(76, 'x'), x70(70, 'x');
    return {
        {"EightyLettersWithoutASpaceLoseNone", letters(80), letters(76), letters(80).substr(76), 4,
         1},
        {"FourthLetterAtColumn76MovesTheWord", x72 + " abcde", x72, "abcde", 5, 1},
        {"SpaceAtColumn76EndsTheLineLikeEnter", x76 + " yz", x76, "yz", 2, 0},
        {"EnterEndsTheLineAndResetsTheColumn", "ab\rcd", "ab", "cd", 2, 0},
        {"BackspaceAtColumnZeroDoesNothing",
         "\b\x7f"
         "ab",
         "ab", "", 2, 0},
        {"BackspaceErasesTheLastCharacter", "abc\bd", "abd", "", 3, 0},
        // Erasing the word's space stops its collection: the key reaching column 76 then
        // starts the next line alone and nothing is taken off the old line.
        {"BackspaceOverTheWordsSpaceStopsCollection", x70 + " a\b\b" + "bcdefgh", x70 + "bcdefg",
         "h", 1, 1},
    };
}

class ChatWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ChatWrap, LocalScreenShowsTheWrappedLines) {
    const WrapCase& c = GetParam();
    TestMachine m;
    int column = -1, counted = -1;
    m.run([&] {
        localMode = 1;
        lineCount = 0;
        chatWidth = 76;
        chatColumn = 0;
        chatWordIndex = 0;
        for (char k : c.keys) chatChar((uint8_t)k);
        column = chatColumn;
        counted = lineCount;
    });
    EXPECT_EQ(trimmed(m.screenRow(0)), c.row0);
    EXPECT_EQ(trimmed(m.screenRow(1)), c.row1);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(counted, c.linesCounted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChatWrap, ::testing::ValuesIn(wrapCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The caller's terminal gets the same strokes: the erased word, CR LF, the word again; Enter
// is CR then LF.
TEST(ChatWrap, CallerSeesTheWordErasedAndRepeatedOnTheNextLine) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    m.run([&] {
        SessionInfo.comIndex = 1;
        SessionInfo.portRate = 2400;
        localMode = 0;
        savedVideoVector = pcGetVector(0x10);
        comOpen(1200, 4, 0x3E8);
        chatWidth = 76;
        chatColumn = 0;
        chatWordIndex = 0;
        for (char k : std::string(72, 'x') + " abcde\rok") chatChar((uint8_t)k);
    });
    std::string erase4 = "\b \b\b \b\b \b\b \b";
    EXPECT_EQ(caller.received(), std::string(72, 'x') + " abc" + erase4 + "\r\nabcde\r\nok");
}

struct CreditCase {
    const char* name;
    double seconds;
    int16_t before, after;
};

const CreditCase kCredits[] = {
    {"FiftyNineSecondsGiveNothing", 59, 0, 0},
    {"TwoAndAHalfMinutesGiveTwo", 150, 0, 2},
    {"CreditAddsToEarlierAdjustments", 61, -5, -4},
};

class ChatCredit : public ::testing::TestWithParam<CreditCase> {};

TEST_P(ChatCredit, WholeMinutesAreGivenBack) {
    const CreditCase& c = GetParam();
    TestMachine m;
    int16_t credited = 0;
    m.run([&] {
        localMode = 1;
        SessionInfo.minutesLeft = 60;
        sessionStart = dosTime();
        lastActivity = sessionStart;
        timeAdjust = c.before;
        chatClock(1);
        m.advanceSeconds(c.seconds);
        chatClock(0);
        credited = timeAdjust;
    });
    EXPECT_EQ(credited, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChatCredit, ::testing::ValuesIn(kCredits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
