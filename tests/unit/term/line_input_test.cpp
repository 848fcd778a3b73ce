// The plain line input: a length limit, Backspace, and the trailing blanks cut at Enter.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program/editor_fixture.h"
#include "term/field_input.h"

namespace {

TEST_F(EditorTest, LineInputOnNineBlanksTakesAtMostNine) {
    struct Case {
        const char* keys;
        const char* text;
    } cases[] = {
        {"ABCDEFGHIJKL\r", "ABCDEFGHI"},
        {"AB \r", "AB"},  // a typed blank at the end goes with the others
        {"\r", ""},
        {"\b\bAB\bC\r", "AC"},  // Backspace at position 0 does nothing
        {"y\r", "Y"},
        {" N\r", " N"},
    };
    const int n = sizeof cases / sizeof cases[0];
    GuardedField fields[n];
    for (const Case& c : cases) press(keysOf(c.keys));
    runLocal([&] {
        for (int i = 0; i < n; i++) lineInput(fields[i].fill(9));
    });
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(cases[i].keys);
        EXPECT_STREQ(fields[i].bytes, cases[i].text);
        EXPECT_TRUE(fields[i].guardIntact(9));
        EXPECT_EQ(m.screenRow(i).substr(0, 9), (cases[i].text + std::string(9, ' ')).substr(0, 9));
    }
}

}  // namespace
