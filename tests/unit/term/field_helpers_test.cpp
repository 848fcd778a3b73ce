// The buffer helpers and the mask classes of the field editor.
#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "term/field_input.h"

namespace {

// Checks the field editor's building blocks one call at a time, without a test machine: filling
// and trimming a buffer, and deciding which template characters are input positions and which keys
// they take. The fill tests put marker characters around the field so that a stray write shows,
// and the mask tests join a table of chosen keys with sweeps over wide ranges.
TEST(FillField, WritesSizeLessOneBlanksAndTheTerminator) {
    struct Case {
        int16_t size;
        const char* expect;
    } cases[] = {
        {1, ""},
        {2, " "},
        {10, "         "},
        {13, "            "},
    };
    for (const Case& c : cases) {
        char buf[20];
        memset(buf, '#', sizeof buf);
        fillField(buf, c.size);
        EXPECT_STREQ(buf, c.expect) << "size " << c.size;
        // The size counts the terminator: size 10 gives nine blanks at 0 to 8 and the zero at 9,
        // so buf[10] must still hold its marker.
        EXPECT_EQ(buf[c.size], '#') << "size " << c.size << ": wrote past the field";
    }
}

TEST(FillField, SizeBelowOneWritesNothing) {
    for (int16_t size : {0, -1, -300}) {
        char guard[4] = {'#', '#', '#', '#'};
        // Pointing at the middle leaves two markers on either side, so a write just before or
        // after the start is seen.
        fillField(guard + 2, size);
        EXPECT_EQ(std::string(guard, 4), "####") << "size " << size;
    }
}

TEST(TrimTrailing, CutsOnlyTheClosingBlanksInPlace) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"     ", ""},
        {"AB  ", "AB"},
        {" A B ", " A B"},
        {"AB", "AB"},
        // Only blanks are cut.
        {"A\t ", "A\t"},
    };
    for (const Case& c : cases) {
        char buf[16];
        strcpy(buf, c.in);
        EXPECT_EQ(trimTrailing(buf), buf);
        EXPECT_STREQ(buf, c.out) << "from \"" << c.in << "\"";
    }
}

TEST(IsMaskChar, TrueForExactlyTheSixMaskCharacters) {
    std::string found;
    for (int c = -1; c < 256; c++)
        if (isMaskChar(c)) found += (char)c;
    // The sweep goes upwards, so the characters found stand in ASCII order.
    EXPECT_EQ(found, "#9AXax");
}

TEST(MaskAccepts, EachClassTakesItsKeys) {
    // Several refused keys lie right beside an accepted range: / comes just before 0, @ and [
    // enclose A to Z, and the backquote and { enclose a to z.
    struct Case {
        int16_t key;
        char mask;
        int accepted;
    } cases[] = {
        {'0', '9', 1},
        {'9', '9', 1},
        {'A', '9', 0},
        {' ', '9', 0},
        {'/', '9', 0},
        {'A', 'A', 1},
        {'z', 'A', 1},
        {'m', 'a', 1},
        {' ', 'A', 1},
        {'\'', 'A', 1},
        {'.', 'A', 1},
        {':', 'a', 1},
        {';', 'A', 1},
        {'0', 'A', 0},
        {'-', 'A', 0},
        {',', 'a', 0},
        {'@', 'A', 0},
        {'[', 'A', 0},
        {'`', 'a', 0},
        {'{', 'A', 0},
        {' ', 'X', 1},
        {'~', 'x', 1},
        {'5', 'X', 1},
        {'!', 'x', 1},
        // '#' is an input position for which the rule names no class.
        {'5', '#', 0},
        {'A', '#', 0},
        {' ', '#', 0},
        // A literal takes nothing.
        {'/', '/', 0},
        {'5', '-', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskAccepts(c.key, c.mask), c.accepted)
            << "key " << c.key << " at mask '" << c.mask << "'";
}

TEST(MaskAccepts, NoClassTakesAnythingOutsideThePrintables) {
    const char masks[] = "9AaXx#";
    // The range goes well past a byte, so that a key cut down to its low eight bits would show:
    // 321 is 256 + 65 and would pass as A.
    for (int key = -400; key < 800; key++) {
        if (key >= 32 && key <= 126) continue;
        for (const char* m = masks; *m; m++)
            ASSERT_EQ(maskAccepts((int16_t)key, *m), 0) << "key " << key << " mask " << *m;
    }
}

}  // namespace
