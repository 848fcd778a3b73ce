// Date validation: the position to correct, and the alert on every rejection only.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program/editor_fixture.h"
#include "session/session_info.h"
#include "util/date_check.h"

namespace {

TEST_F(EditorTest, ValidDateGivesThePositionToCorrectAndAlertsOnEveryRejection) {
    // One case a line, so that each comment stays beside its case.
    // clang-format off
    struct Case { const char* text; int16_t result; } cases[] = {
        {"02/29/88", 0},    // 1988 is a leap year
        {"02/29/90", 4},
        {"02/29/00", 4},    // 1900: divisible by 100, not by 400
        {"02/29/2000", 0},  // divisible by 400
        {"02/30/88", 4},
        {"04/31/90", 4},
        {"06/31/90", 4}, {"09/31/90", 4}, {"11/31/90", 4},
        {"05/31/90", 0},
        {"12/31/90", 0},
        {"13/01/90", 1},
        {"00/10/90", 1},
        {"12/00/90", 4},
        {"12/32/90", 4},
        {"1/01/90", 2},     // position 1 is not a separator place
        {"12/3a/90", 5},
        {"12/31/9x", 8},
        {"07.04.90", 4},    // neither reading finds three numbers: month 7, day 0
        {"12/25-90", 0},    // the year is never read: 0, so 1900
        {"12/25/1990", 0},
        {"12-25-1990", 0},  // read by the second attempt
        {"02-29-123", 4},   // a three-digit year: 2123, not a leap year
        {"02-29-124", 0},   // 2124 is
        {"", 1},
        {"99999999", 1},    // one number too big for a month
    };
    // clang-format on
    int alerts[sizeof cases / sizeof cases[0]];
    int16_t results[sizeof cases / sizeof cases[0]];
    runLocal([&] {
        SessionInfo.pageBell = 1;
        int i = 0;
        for (const Case& c : cases) {
            std::string text = c.text;
            size_t before = m.tones().size();
            results[i] = validDate(&text[0]);
            alerts[i++] = m.tones().size() != before;
        }
    });
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(results[i], c.result) << c.text;
        EXPECT_EQ(alerts[i], c.result != 0) << c.text;
        i++;
    }
}

TEST(IsLeapYear, CenturyRuleThenGregorianRule) {
    struct Case {
        const char* text;
        int16_t leap;
    } cases[] = {
        {"1988", 1},
        {"1990", 0},
        {"1900", 0},
        {"2000", 1},
        {"2100", 0},
        // Two digits or none: 19xx.
        {"88", 1},
        {"0", 0},
        {"", 0},
        // Three digits: 2xxx.
        {"400", 1},
        {"124", 1},
        {"123", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(isLeapYear(c.text), c.leap) << c.text;
}

}  // namespace
