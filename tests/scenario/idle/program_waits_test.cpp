// Every wait of the program, with nothing coming, idles the machine until the wait's own
// limit: virtual time runs to it (a wait that spun would be stopped by the test machine for
// keeping virtual time still), and the wait ends on time, not late.
#include <gtest/gtest.h>

#include <functional>

#include "gate/gate_config.h"
#include "serial/rx_ring.h"
#include "serial/transmit.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "term/delays.h"
#include "term/field_input.h"
#include "term/page_prompts.h"
#include "term/text_display.h"
#include "tests/support/program/gate_fixture.h"

namespace {

struct WaitCase {
    const char* name;
    std::function<void(TestLine&)> before;  // the caller's side, before the wait
    std::function<void()> wait;
    const char* endsWith;  // what the local screen shows when the wait ends the session
    double endsAfter;      // virtual seconds from the start of the wait
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const double TICK = 65536.0 / 1193180.0;

void nothing(TestLine&) {}
void ctsLow(TestLine& line) { line.setCts(false); }

// The page display restarts the inactivity limit before it asks.
void morePromptAfterAPage() {
    lastActivity = dosTime();
    morePrompt(0);
}

void keyPrompt() {
    char field[7] = "      ";
    editField(field, nullptr, 0, nullptr, 0);
}

class ProgramWaits : public GateFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ProgramWaits, IdleUntilTheirOwnLimit) {
    dropFile.remote(2).ansi(false);
    TestLine& line = caller(2);
    double started = -1, ended = -1;
    if (GetParam().endsWith)
        machine.whenScreenShows(GetParam().endsWith, [&] { ended = machine.secondsSinceStart(); });
    runWithFiles([&] {
        readConfigHead("TOLVEK.CNF");
        startSession();
        GetParam().before(line);
        started = machine.secondsSinceStart();
        GetParam().wait();
        ended = machine.secondsSinceStart();
    });
    ASSERT_GE(started, 0);
    ASSERT_GE(ended, 0) << screen();
    EXPECT_NEAR(ended - started, GetParam().endsAfter, TICK);
}

const char LOST[] = "Lost Carrier!";
const char IDLE[] = "No Response In 4 Minutes!";  // one whole second past the 240 s

// comWaitByte waits in one-tick delays; each is one tick, not two, because the idle wait a
// tick read may start comes after the count is taken.
INSTANTIATE_TEST_SUITE_P(
    Waits, ProgramWaits,
    ::testing::Values(
        WaitCase{"DelayOfEighteenTicks", nothing, [] { delayTicks(18); }, nullptr, 18 * TICK},
        WaitCase{"CallerByteForThreeSeconds", nothing, [] { comWaitByte(3); }, nullptr, 54 * TICK},
        WaitCase{"CtsHeldLowWhileSending", ctsLow, [] { comPutByte('x'); }, LOST, 30},
        WaitCase{"KeyPrompt", nothing, keyPrompt, IDLE, 241},
        WaitCase{"PressAnyKey", nothing, pressAnyKey, IDLE, 241},
        WaitCase{"MorePrompt", nothing, morePromptAfterAPage, IDLE, 241}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
