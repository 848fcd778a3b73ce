// readKey at the local keyboard: the case rule and the operator's function keys.
#include <gtest/gtest.h>

#include "door_fixture.h"
#include "platform/testing/test_machine.h"
#include "session/input_dispatch.h"
#include "session/time_limits.h"
#include "tests/support/program/gate_fixture.h"

namespace {

// One key press and its effects. The result is the character itself, 0 when nothing is passed on,
// -2 after a status page was drawn, or 256 plus the scan code: Ctrl-F10 is 256 + 67h = 359.
struct KeyCase {
    const char* name;
    uint8_t character, scan;  // character 0: a key without a character code
    bool duringChat;
    int16_t result;
    int16_t timeAdjust;
    const char* row23;  // text the status row shows afterwards; "" not looked at
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class LocalKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LocalKey, GivesItsCodeAndDoesItsAction) {
    const KeyCase& c = GetParam();
    TestMachine tm;
    // The key is queued before the run, so it is already waiting when the session starts.
    if (c.character) tm.pressKey(c.character, c.scan);
    else tm.pressScan(c.scan);
    int16_t result = 0;
    tm.run([&] {
        startDoor(tm);
        // Set after startDoor so that session start cannot overwrite it.
        chatActive = c.duringChat;
        result = readKey();
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(timeAdjust, c.timeAdjust);
    // result starts at 0, which is also what some rows expect. The empty key buffer proves that
    // readKey really took the key.
    EXPECT_EQ(tm.keysWaiting(), 0u);
    // F1 and PgUp look for the main page drawn at session start, so they show that it was left in
    // place.
    if (*c.row23) {
        EXPECT_NE(tm.screenRow(23).find(c.row23), std::string::npos) << tm.screenRow(23);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LocalKey,
                         ::testing::ValuesIn(std::vector<KeyCase>{
                             {"LowerCaseComesBackUpper", 'q', 0, false, 'Q', 0, ""},
                             {"LowerCaseDuringChatAsTyped", 'q', 0, true, 'q', 0, ""},
                             {"UpperCaseUnchanged", 'Z', 0, false, 'Z', 0, ""},
                             {"EscapeIsACharacter", 27, 0x01, false, 27, 0, ""},
                             {"HighCharacterUnchanged", 0xE9, 0, false, 0xE9, 0, ""},
                             {"Character255GivesNothing", 0xFF, 0, false, 0, 0, ""},
                             {"UpAddsFiveMinutes", 0, 0x48, false, 0, 5, ""},
                             {"DownTakesFiveMinutes", 0, 0x50, false, 0, -5, ""},
                             {"HomeDrawsTheMainPage", 0, 0x47, false, -2, 0, "JOHN SMITH"},
                             {"EndDrawsTheKeyPage", 0, 0x4F, false, -2, 0, "[F5] = Dos Shell"},
                             {"PgDnDrawsTheCallerPage", 0, 0x51, false, -2, 0, "SPRINGFIELD, OR"},
                             {"CtrlF10", 0, 0x67, false, 359, 0, ""},
                             {"F10DuringChatDoesNothing", 0, 0x44, true, 0, 0, ""},
                             {"F1HasNoAction", 0, 0x3B, false, 0, 0, "JOHN SMITH"},
                             {"PgUpHasNoAction", 0, 0x49, false, 0, 0, "JOHN SMITH"},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalKey, NothingWaitingGivesZero) {
    TestMachine tm;
    int16_t result = -1;
    tm.run([&] {
        startDoor(tm);
        result = readKey();
    });
    EXPECT_EQ(result, 0);
}

TEST(LocalKey, ThreeUpsGiveFifteenMinutes) {
    TestMachine tm;
    for (int i = 0; i < 3; i++) tm.pressScan(0x48);
    tm.run([&] {
        // A local caller with 10 minutes. Each Up adds 5 to timeAdjust, and checkTimeLeft then
        // works out minutesRemaining: 10 + 3 * 5 = 25.
        startDoor(tm, DoorCaller{true, 10});
        for (int i = 0; i < 3; i++) readKey();
        checkTimeLeft();
    });
    EXPECT_EQ(minutesRemaining, 25);
}

class OperatorKeys : public GateFixture {};

TEST_F(OperatorKeys, F8SendsTheCallerBackToTheBbs) {
    // Scan code 42h is F8. It is pressed from a timed event because runGate does not return until
    // the session is over.
    machine.at(1, [this] { machine.pressScan(0x42); });  // at the any-key prompt
    EXPECT_EQ(runGate(), 0);
    std::string s = screen();
    size_t twit = s.find("Returning You To The BBS");
    ASSERT_NE(twit, std::string::npos) << s;
    // The search starts at the first message, so the order of the two is checked as well.
    EXPECT_NE(s.find("Returning to Tolvek Test BBS.", twit), std::string::npos) << s;
}

}  // namespace
