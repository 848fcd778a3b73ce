// The masked field editor: templates, mask classes, Backspace over literals, the
// validation loop and packing, driven by keys on the local keyboard.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program/editor_fixture.h"
#include "term/field_input.h"
#include "term/output.h"

namespace {

// Drives editField with scripted key presses and compares the buffer it leaves, its return value,
// the screen and the cursor. Keys are queued with press before runLocal starts the editor, and
// probes set for moments between two keys catch the cursor on its way. The buffers are
// GuardedFields, whose guard check after the run shows writes beyond the field. The validators are
// plain functions that share one counter, so a test that uses them must set it to zero first.
const char TWELVE_X[] = "XXXXXXXXXXXX";
const char DATE[] = "99/99/99";

std::string row(TestMachine& m, int r, size_t width) { return m.screenRow(r).substr(0, width); }

TEST_F(EditorTest, TwelveXOverFiveBlanksTakesFiveKeys) {
    struct Case {
        const char* keys;
        const char* text;
        int16_t result;
    } cases[] = {
        {"ABCDEFG\r", "ABCDE", 5}, {"ABCDE\b\r", "ABCD ", 4},
        {"\b\bAB\r", "AB   ", 2},  // Backspace at the first position does nothing
        {"\r", "     ", 0},        {"abc\r", "ABC  ", 3},
    };
    const int n = sizeof cases / sizeof cases[0];
    GuardedField fields[n];
    int16_t results[n];
    // The keys for the whole table go into one queue before the editor runs. Each call stops at
    // its own Enter and leaves the rest for the next, so keys and fields must be taken in the same
    // order.
    for (const Case& c : cases) press(keysOf(c.keys));
    runLocal([&] {
        // Enter moves to a new line, so field i is drawn on row i, which the screen check below
        // counts on.
        for (int i = 0; i < n; i++)
            results[i] = editField(fields[i].fill(5), TWELVE_X, 0, nullptr, 0);
    });
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].keys);
        EXPECT_STREQ(fields[i].bytes, cases[i].text);
        EXPECT_EQ(results[i], cases[i].result);
        EXPECT_TRUE(fields[i].guardIntact(5));
        EXPECT_EQ(row(m, i, 5), cases[i].text);  // what the screen shows is what was kept
    }
}

TEST_F(EditorTest, CursorNeverStandsLeftOfTheFieldsFirstCharacter) {
    int leftmost = 80;
    bool watching = true;  // until Enter, whose new line starts at column 0
    // The condition returns false each time, so the empty action never runs; the condition is
    // there only to sample the cursor column.
    m.when(
        [&] {
            if (watching && m.cursorColumn() < leftmost) leftmost = m.cursorColumn();
            return false;
        },
        [] {});
    GuardedField field;
    press(keysOf("AB\b\b\b\bC"));
    // nextKeyAt is read before Enter is queued, so watching stops at the moment Enter is due and
    // not after its new line.
    m.at(nextKeyAt, [&] { watching = false; });
    press(keysOf("\r"));
    runLocal([&] {
        sendText("Password: ");
        leftmost = 80;  // from here on the field is on the screen
        editField(field.fill(5), TWELVE_X, 0, nullptr, 0);
    });
    EXPECT_EQ(leftmost, 10);
    EXPECT_STREQ(field.bytes, "C    ");
}

TEST_F(EditorTest, FifteenBlanksUnderTwelveXOnlyTwelveCanBeTyped) {
    GuardedField field;
    int row0 = -1, column = -1;
    int16_t result = 0;
    // The first key comes at 0.5, so at 0.3 the field is drawn but still untouched.
    noteCursorAt(0.3, &row0, &column);
    press(keysOf("ABCDEFGHIJKLMN\r"));
    runLocal([&] {
        sendText("Password: ");
        result = editField(field.fill(15), TWELVE_X, 0, nullptr, 0);
    });
    EXPECT_EQ(column, 10) << "after drawing, the cursor stands on the field's first character";
    EXPECT_STREQ(field.bytes, "ABCDEFGHIJKL   ");
    EXPECT_EQ(result, 12);
    EXPECT_TRUE(field.guardIntact(15));
}

TEST_F(EditorTest, DateTemplateStepsOverItsSlashesAndBackspacePassesThem) {
    GuardedField field;
    std::string drawn, afterTwoBackspaces;
    int r = 0, drawnAt = -1, afterTwo = -1, afterThird = -1, afterBack1 = -1, afterBack2 = -1;
    m.at(0.3, [&] {
        drawn = row(m, 0, 8);
        drawnAt = m.cursorColumn();
    });
    press(keysOf("123\b\bAB\r"));  // keys at 0.5, 0.6, ... 1.2
    // Each probe falls halfway between two keys: at 0.65 the 2 typed at 0.6 is in and the 3 due at
    // 0.7 is not.
    noteCursorAt(0.65, &r, &afterTwo);
    noteCursorAt(0.75, &r, &afterThird);
    noteCursorAt(0.85, &r, &afterBack1);
    noteCursorAt(0.95, &r, &afterBack2);
    m.at(0.95, [&] { afterTwoBackspaces = row(m, 0, 8); });
    int16_t result = -5;
    runLocal([&] { result = editField(field.fill(8), DATE, 0, nullptr, 0); });
    EXPECT_EQ(drawn, "  /  /  ");
    EXPECT_EQ(drawnAt, 0);
    EXPECT_EQ(afterTwo, 3) << "two digits carry the cursor over the slash";
    EXPECT_EQ(afterThird, 4);
    EXPECT_EQ(afterBack1, 3) << "Backspace erases the third digit";
    EXPECT_EQ(afterBack2, 1) << "the next passes back over the slash and erases the second";
    EXPECT_EQ(afterTwoBackspaces, "1 /  /  ") << "the slash stays on the screen";
    EXPECT_STREQ(field.bytes, "1 /  /  ") << "letters are ignored";
    EXPECT_EQ(result, 1);
}

TEST_F(EditorTest, EchoDotsShowADotAndKeepTheKeyInUpperCase) {
    GuardedField field;
    press(keysOf("a1b\r"));
    runLocal([&] {
        echoDots = 1;
        editField(field.fill(5), TWELVE_X, 0, nullptr, 0);
        echoDots = 0;
    });
    EXPECT_STREQ(field.bytes, "A1B  ");
    EXPECT_EQ(row(m, 0, 5), "...  ");
}

TEST_F(EditorTest, EnterAtOnceReturnsTheFirstInputPositionAndLeavesTheFieldAsDrawn) {
    struct Case {
        const char* templ;
        int size;
        const char* drawn;
        int16_t result;
    } cases[] = {
        {DATE, 8, "  /  /  ", 0},
        {"(999) 999", 9, "(   )    ", 1},
        {"--XX", 4, "--  ", 2},
        {"(-99", 3, "(- ", 2},  // the template is longer than the buffer
    };
    const int n = sizeof cases / sizeof cases[0];
    GuardedField fields[n];
    int16_t results[n];
    // One Enter for each case; a row added to the table needs another one here.
    press(keysOf("\r\r\r\r"));
    runLocal([&] {
        for (int i = 0; i < n; i++)
            results[i] = editField(fields[i].fill(cases[i].size), cases[i].templ, 0, nullptr, 0);
    });
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].templ);
        EXPECT_STREQ(fields[i].bytes, cases[i].drawn);
        EXPECT_EQ(results[i], cases[i].result);
        EXPECT_EQ(row(m, i, cases[i].size), cases[i].drawn);
    }
}

int validations;
// Zero accepts the field. Another value is a position counted from 1, so 4 sends the cursor to
// index 3. Only the first call after a reset rejects.
int16_t rejectOnceAtFour(char*) { return validations++ == 0 ? 4 : 0; }
int16_t alwaysAtFour(char*) {
    validations++;
    return 4;
}
int16_t outsideThenAccept(char*) {
    // One answer for each call: past the end, below the start, then accept. The array holds three,
    // so a test may cause no more than three validations after its reset.
    static const int16_t answers[] = {50, -3, 0};
    return answers[validations++];
}

TEST_F(EditorTest, ValidationAtFourPutsTheCursorBackFivePlaces) {
    GuardedField field;
    int r = 0, column = -1;
    int16_t result = -5;
    validations = 0;
    press(keysOf("123456\r"));  // Enter at index 8
    noteCursorAt(1.15, &r, &column);
    // At index 3 the 9 replaces the 3 of 12/34/56, giving 12/94/56. Enter then finds the cursor at
    // index 4, which is the result.
    press(keysOf("9\r"));  // the second pass starts at index 3
    runLocal([&] { result = editField(field.fill(8), DATE, 0, rejectOnceAtFour, 0); });
    EXPECT_EQ(column, 3);
    EXPECT_STREQ(field.bytes, "12/94/56");
    EXPECT_EQ(result, 4);
    EXPECT_EQ(validations, 2);
}

TEST_F(EditorTest, FifthRejectionReturnsMinusOneWithNoNewLine) {
    GuardedField field;
    int16_t result = 0;
    int rowAfter = -1;
    validations = 0;
    press(keysOf("1\r\r\r\r\r"));
    runLocal([&] {
        result = editField(field.fill(8), DATE, 1, alwaysAtFour, 0);
        // Read inside the run, while the cursor still stands where editField left it.
        rowAfter = m.cursorRow();
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(validations, 5);
    EXPECT_EQ(rowAfter, 0);
    EXPECT_STREQ(field.bytes, "1") << "the last text typed, packed";
}

TEST_F(EditorTest, ValidatorPositionsOutsideTheFieldKeepTheCursorInIt) {
    GuardedField field;
    int16_t result = -5;
    validations = 0;
    // The first Enter is answered with 50 and the second with -3. The 7 then lands on index 0 and
    // gives 72/34/56, so a position below the field's start is taken as its first one.
    press(keysOf("123456\r\r7\r"));
    runLocal([&] { result = editField(field.fill(8), DATE, 0, outsideThenAccept, 0); });
    EXPECT_EQ(validations, 3);
    EXPECT_STREQ(field.bytes, "72/34/56");
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(field.guardIntact(8));
}

TEST_F(EditorTest, PackingKeepsTheCharactersAtInputPositions) {
    // The packed text holds neither literals nor closing blanks: 123 typed under the date template
    // stands as "12/3 /  " and packs to "123".
    struct Case {
        const char* templ;
        const char* start;
        int16_t letters;
        const char* keys;
        const char* packed;
    } cases[] = {
        {DATE, "        ", 0, "123190\r", "123190"},
        {DATE, "        ", 0, "123\r", "123"},
        {"(999) 999", "         ", 0, "55\r", "55"},
        {nullptr, "AB   ", 1, "C\r", "ABC"},
    };
    const int n = sizeof cases / sizeof cases[0];
    GuardedField fields[n];
    for (const Case& c : cases) press(keysOf(c.keys));
    runLocal([&] {
        for (int i = 0; i < n; i++)
            editField(fields[i].set(cases[i].start), cases[i].templ, 1, nullptr, cases[i].letters);
    });
    for (int i = 0; i < n; i++) EXPECT_STREQ(fields[i].bytes, cases[i].packed) << cases[i].keys;
}

TEST_F(EditorTest, WithoutATemplateTypingGoesOnAfterTheTextAlreadyThere) {
    // In the last case editing starts at index 2, after AB. Two Backspaces reach index 0, the
    // third does nothing, and C then leaves the cursor at 1, which is the result.
    struct Case {
        const char* start;
        int16_t letters;
        const char* keys;
        const char* text;
        int16_t result;
    } cases[] = {
        {"Q    ", 1, "9AB\r", "QAB  ", 3},  // letters only: the digit is ignored
        {"ABC", 0, "Z\r", "ABZ", 3},        // no closing blanks: the last index
        {"     ", 0, "Z\r", " Z   ", 2},    // a leading blank starts at index 1
        {"AB   ", 1, "\b\b\bC\r", "C    ", 1},
    };
    const int n = sizeof cases / sizeof cases[0];
    GuardedField fields[n];
    int16_t results[n];
    for (const Case& c : cases) press(keysOf(c.keys));
    runLocal([&] {
        for (int i = 0; i < n; i++)
            results[i] = editField(fields[i].set(cases[i].start), nullptr, 0, nullptr,
                                   cases[i].letters);
    });
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].start);
        EXPECT_STREQ(fields[i].bytes, cases[i].text);
        EXPECT_EQ(results[i], cases[i].result);
    }
}

TEST_F(EditorTest, WithoutATemplateNoMoreThanNinetyNinePositionsAreEdited) {
    GuardedField field;
    int16_t result = 0;
    press(keysOf(std::string(120, 'Z') + "\r"));
    runLocal([&] { result = editField(field.fill(120), nullptr, 0, nullptr, 0); });
    // Typing starts at index 1 in a blank field and stops after index 98, so 98 of the 120 letters
    // are kept: 1 blank, 98 letters and 21 untouched blanks make up the 120.
    EXPECT_EQ(std::string(field.bytes), " " + std::string(98, 'Z') + std::string(21, ' '));
    EXPECT_EQ(result, FIELD_MAX);
    EXPECT_TRUE(field.guardIntact(120));
}

}  // namespace
