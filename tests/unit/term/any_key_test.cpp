// Every key code, at every point of every editor: keys that no position takes change
// nothing, and a caller who types past a field writes nothing beyond it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program/editor_fixture.h"
#include "term/field_input.h"

namespace {

// Keys no editor takes: control characters other than Backspace and Enter, bytes 128 to
// 255 (255 comes back as nothing), status pages (-2), Ctrl-F10 (359) and other keys
// without a character. The keyboard gives Ctrl-Backspace (127) as Backspace. F5, F8 and
// F10 are left out: they open the shell, end the session and start a chat.
std::vector<Key> junkKeys() {
    std::vector<Key> keys;
    for (int c = 1; c < 32; c++)
        if (c != 8 && c != 13) keys.push_back(Key{(uint8_t)c, 0});
    for (int c = 128; c < 256; c++) keys.push_back(Key{(uint8_t)c, 0});
    for (uint8_t scan : {SCAN_F1, SCAN_HOME, SCAN_END, SCAN_PGDN, SCAN_PGUP, SCAN_LEFT, SCAN_RIGHT,
                         SCAN_INSERT, SCAN_DELETE, SCAN_CTRL_F10, SCAN_UP})
        keys.push_back(Key{0, scan});
    return keys;
}

// "ABCDEF", Backspace, Enter, with every junk key before, between and after them.
std::vector<Key> typedAmidJunk() {
    std::vector<Key> keys = junkKeys();
    for (char c : std::string("ABCDEF\b\r"))
        keys = keys + keysOf(std::string(1, c)) + (c == '\r' ? std::vector<Key>{} : junkKeys());
    return keys;
}

TEST_F(EditorTest, KeysNoPositionTakesChangeNothingInAnyEditor) {
    GuardedField password, plain, line;
    int16_t passwordResult = 0, plainResult = 0;
    press(typedAmidJunk());
    press(typedAmidJunk());
    press(typedAmidJunk());
    m.setTimeLimit(24 * 3600);
    runLocal([&] {
        passwordResult = editField(password.fill(5), "XXXXXXXXXXXX", 0, nullptr, 0);
        plainResult = editField(plain.set("Q    "), nullptr, 0, nullptr, 1);
        lineInput(line.fill(9));
    });
    EXPECT_STREQ(password.bytes, "ABCD ");
    EXPECT_EQ(passwordResult, 4);
    EXPECT_STREQ(plain.bytes, "QABC ");
    EXPECT_EQ(plainResult, 4);
    EXPECT_STREQ(line.bytes, "ABCDE");
    EXPECT_TRUE(password.guardIntact(5));
    EXPECT_TRUE(plain.guardIntact(5));
    EXPECT_TRUE(line.guardIntact(9));
}

TEST_F(EditorTest, EveryPrintableKeyTypedPastTheFieldFillsItAndNoMore) {
    std::string printables;
    for (int c = 32; c < 127; c++) printables += (char)c;
    GuardedField password, date, line;
    for (int i = 0; i < 3; i++) press(keysOf(printables + "\r"));
    runLocal([&] {
        editField(password.fill(5), "XXXXXXXXXXXX", 0, nullptr, 0);
        editField(date.fill(8), "99/99/99", 0, nullptr, 0);
        lineInput(line.fill(9));
    });
    EXPECT_STREQ(password.bytes, " !\"#$");
    EXPECT_STREQ(date.bytes, "01/23/45");
    EXPECT_STREQ(line.bytes, " !\"#$%&'(");
    EXPECT_TRUE(password.guardIntact(5));
    EXPECT_TRUE(date.guardIntact(8));
    EXPECT_TRUE(line.guardIntact(9));
}

// Drawing a status page leaves the local colour at yellow; the next typed character must
// be white again.
TEST_F(EditorTest, AfterAStatusPageTheInputIsWhiteAgain) {
    const uint8_t BRIGHT_WHITE = 0x0F;
    GuardedField field, line;
    std::vector<Key> keys = keysOf("A") + std::vector<Key>{Key{0, SCAN_HOME}} + keysOf("B\r");
    press(keys);
    press(keys);
    runLocal([&] {
        editField(field.fill(5), "XXXXXXXXXXXX", 0, nullptr, 0);
        lineInput(line.fill(5));
    });
    EXPECT_STREQ(field.bytes, "AB   ");
    EXPECT_STREQ(line.bytes, "AB");
    EXPECT_EQ(m.attrAt(0, 1), BRIGHT_WHITE);
    EXPECT_EQ(m.attrAt(1, 1), BRIGHT_WHITE);
}

}  // namespace
