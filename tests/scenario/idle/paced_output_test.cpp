// A text file to a caller on a paced line: the program waits for THRE before every byte,
// and the machine sleeps in that wait until the character on the wire is done, so the file
// takes its character times of virtual time, not a tick per byte.
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"

namespace {

struct RateCase {
    int bitsPerSecond;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.bitsPerSecond; }

std::string fortyLines() {
    std::string text;
    for (int n = 1; n <= 40; n++) text += "line " + std::to_string(n) + "\r\n";
    return text;
}

class PacedOutput : public GateFixture, public ::testing::WithParamInterface<RateCase> {
protected:
    PacedOutput() {
        dropFile.remote(2, GetParam().bitsPerSecond).ansi(false);
        dropFile.set(DropFile::PAGE_LENGTH, "0");  // no page prompt
        TestLineOptions options;
        options.paced = true;
        machine.attachLine(2, options);
    }
};

// From the first line's arrival to the last one's: the bytes between, at 8N1, ten bits each.
TEST_P(PacedOutput, ATextFileTakesItsCharacterTimes) {
    textBody = fortyLines();
    TestLine& line = machine.line(2);
    double firstAt = -1, lastAt = -1;
    size_t firstMark = 0, lastMark = 0;
    machine.when(callerReceived(line, "line 1\r\n"), [&] {
        firstAt = machine.secondsSinceStart();
        firstMark = line.received().size();
    });
    machine.when(callerReceived(line, "line 40\r\n"), [&] {
        lastAt = machine.secondsSinceStart();
        lastMark = line.received().size();
        line.setDcd(false);
    });
    runGate();
    ASSERT_GE(lastAt, 0) << callerSaw();
    double character = 10.0 / GetParam().bitsPerSecond;
    double bytes = double(lastMark - firstMark);
    ASSERT_GT(bytes, 300.0);
    EXPECT_NEAR(lastAt - firstAt, bytes * character, 2 * character);
}

INSTANTIATE_TEST_SUITE_P(Rates, PacedOutput, ::testing::Values(RateCase{38400}, RateCase{2400}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return std::to_string(info.param.bitsPerSecond);
                         });

}  // namespace
