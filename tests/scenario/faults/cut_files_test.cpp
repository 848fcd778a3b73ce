// The configuration and the drop file cut after their telling lines, with and without the
// last line's line end: every cut gives a call with a clear outcome.
//
// Configuration (a remote caller at a password gate who types SESAME at the prompt and
// presses a key at "Press [Any Key]"): no line 1 leaves no drop-file directory, so DOOR.SYS
// is not found (1); lines 1 to 5 name no text file (0); from line 6 on the caller gets in
// (157): the notice mode until line 8 names the mode, then an empty password until line 9.
//
// Drop file (a notice-only gate, the caller pressing a key): before line 19 the caller has
// no minutes left and the time runs out at the first key wait (0); from line 19 on the call
// goes through (157).
#include <initializer_list>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;

struct Cut {
    int keptLines;
    bool lastLineEnd;
};

void PrintTo(const Cut& cut, std::ostream* os) {
    *os << cut.keptLines << " lines" << (cut.lastLineEnd ? "" : ", no last line end");
}

std::string cutName(const ::testing::TestParamInfo<Cut>& info) {
    return "After" + std::to_string(info.param.keptLines) +
           (info.param.lastLineEnd ? "" : "WithoutItsLineEnd");
}

class CutCall : public GateFixture, public ::testing::WithParamInterface<Cut> {
protected:
    void remoteCallerAnswers() {
        dropFile.remote(2);
        TestLine& line = caller(2);
        machine.when(callerReceived(line, "Please enter password: "),
                     [&line]() { line.send("SESAME\r"); });
        machine.when(callerReceived(line, "Any Key"), [&line]() { line.send("x"); });
    }
};

using ConfigCut = CutCall;
using DropFileCut = CutCall;

int configCutOutcome(int kept) {
    if (kept == 0) return 1;
    if (kept <= 5) return 0;
    return 157;
}

TEST_P(ConfigCut, GivesAClearOutcome) {
    config.mode(2);
    config.keep(GetParam().keptLines).finalLineEnd(GetParam().lastLineEnd);
    remoteCallerAnswers();
    int code = runGate();
    EXPECT_EQ(code, configCutOutcome(GetParam().keptLines)) << screen();
    if (code == 1) {
        EXPECT_THAT(screen(), HasSubstr("Could Not Read DOOR.SYS"));
    }
}

TEST_P(DropFileCut, GivesAClearOutcome) {
    dropFile.keep(GetParam().keptLines).finalLineEnd(GetParam().lastLineEnd);
    remoteCallerAnswers();
    int code = runGate();
    if (GetParam().keptLines < 19) {
        EXPECT_EQ(code, 0) << screen();
        EXPECT_THAT(screen(), HasSubstr("Your Time Has Expired!"));
    } else {
        EXPECT_EQ(code, 157) << screen();
    }
}

// Each cut with and without its last line end (none for an empty file).
std::vector<Cut> cutsAfter(std::initializer_list<int> lines) {
    std::vector<Cut> cuts;
    for (int k : lines) {
        cuts.push_back({k, true});
        if (k > 0) cuts.push_back({k, false});
    }
    return cuts;
}

// Where the outcome changes (after 0, 5, 7 and 8 lines), the last line of each stage (5, 10)
// and one line of each kind of field: a word (1, 6, 10), a decimal (3, 8), hexadecimal (5),
// a whole line (7), a name (9).
INSTANTIATE_TEST_SUITE_P(Boundaries, ConfigCut,
                         ::testing::ValuesIn(cutsAfter({0, 1, 3, 5, 6, 7, 8, 9, 10})), cutName);
// Where the outcome changes (18 | 19), the first and last line of each of the reader's
// sections (1-9, 10-22, 23-35, 36-42, 43-52), line 40 that marks the extended lines, and
// one line of each kind of field: the port (1), a number (2), the port rate (5), a flag (9),
// text (10), a long (16), a word (17), a dropped token (18), a saturated number (21), a
// whole skipped line (23), the comment (50).
INSTANTIATE_TEST_SUITE_P(Boundaries, DropFileCut,
                         ::testing::ValuesIn(cutsAfter({0,  1,  2,  5,  9,  10, 16, 17,
                                                        18, 19, 21, 22, 23, 35, 36, 39,
                                                        40, 41, 42, 43, 50, 51, 52})),
                         cutName);

}  // namespace
