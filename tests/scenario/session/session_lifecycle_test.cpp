// Whole calls through session start and end: what is hooked while the session runs and given
// back at its end, the notice, the start-up failures and the lost carrier.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "gate/gate_flow.h"
#include "platform/pc.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "tests/support/program/gate_fixture.h"
#include "util/random.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Whole calls run on the test machine and are judged by what they leave: exit code, local screen,
// bytes sent to the caller, and interrupt vectors. Session reads the vectors at three points, the
// middle one from inside the any-key prompt, so that a test can tell hooked from given back. The
// parameterized classes need no vectors and use the fixture's runGate. Drop file, settings and
// line must be set up beforehand, because the run goes through to the end of the call.
enum : uint8_t { INT_VIDEO = 0x10, INT_CTRL_BREAK = 0x1B, INT_CTRL_C = 0x23 };
const char kAnyKey[] = "Press [Any Key]";
const char kNotice[] = "Returning to Tolvek Test BBS.";

struct Vectors {
    FarPtr video, ctrlBreak, ctrlC;
};
Vectors readVectors() {
    return {pcGetVector(INT_VIDEO), pcGetVector(INT_CTRL_BREAK), pcGetVector(INT_CTRL_C)};
}

// Runs the gate as runGate does, noting the vectors before it starts, at the any-key prompt
// of the notice-only mode (where the test's action then runs) and after it has ended.
class Session : public GateFixture {
protected:
    // during stays value-initialized when a call never reaches the prompt, so it counts only in
    // tests that get that far.
    Vectors before{}, during{}, after{};
    int runNotingVectors(std::function<void()> atPrompt = [] {}) {
        writeFiles();
        machine.whenScreenShows(kAnyKey, [this, atPrompt] {
            during = readVectors();
            atPrompt();
        });
        // before must be read ahead of tolvekMain, inside the same run, since the call changes the
        // vectors.
        int code = machine.run([this] {
            before = readVectors();
            char arg0[] = "TOLVEK";
            char* argv[] = {arg0, nullptr};
            tolvekMain(1, argv);
        });
        // A second run on the same machine reads what the ended program left behind.
        machine.run([this] { after = readVectors(); });
        return code;
    }
};

TEST_F(Session, LocalCallHooksVideoAndBreaksAndGivesThemBack) {
    EXPECT_EQ(runNotingVectors([this] { machine.pressKey('x'); }), 157);
    EXPECT_NE(during.video, before.video);
    EXPECT_NE(during.ctrlBreak, before.ctrlBreak);
    // Both break vectors lead to one handler. Afterwards only the Ctrl-Break one is compared: DOS
    // itself restores INT 23h from the PSP when a program ends.
    EXPECT_EQ(during.ctrlC, during.ctrlBreak);
    EXPECT_EQ(after.video, before.video);
    EXPECT_EQ(after.ctrlBreak, before.ctrlBreak);
    EXPECT_THAT(screen(), Not(HasSubstr("Returning to")));
    EXPECT_STREQ(SessionInfo.loginTime, "09:15");
    EXPECT_EQ(sessionStart, int64_t{TestMachine::kStartTime});
}

TEST_F(Session, SeedsTheGeneratorFromTheStartTime) {
    runNotingVectors([this] { machine.pressKey('x'); });
    int32_t firstDraw = 0;
    // Drawn after the call has ended, so the generator's state must outlive it, and an extra draw
    // during the call would shift this value.
    machine.run([&] { firstDraw = randomNext(); });
    EXPECT_EQ(firstDraw, 142411598);  // the first draw seeded at 2026-12-23 09:15:00
}

TEST_F(Session, CtrlBreakAndCtrlCDoNothing) {
    int code = runNotingVectors([this] {
        machine.pressCtrlBreak();
        machine.pressKey(3);  // Ctrl-C: DOS takes it at the next output, and nothing follows
        // The answering key comes five seconds later on the machine's clock, so the prompt has to
        // outlast both breaks first.
        machine.at(machine.secondsSinceStart() + 5, [this] { machine.pressKey('x'); });
    });
    EXPECT_EQ(code, 157);
    EXPECT_THAT(screen(), HasSubstr("Welcome to the door."));
}

TEST_F(Session, DeniedLocalCallShowsTheBannerThenTheNotice) {
    textName = "";  // the configured text file does not exist
    EXPECT_EQ(runGate(), 0);
    std::string s = screen();
    size_t banner = s.find("Tolvek v2.4");
    size_t notice = s.find(kNotice);
    // ASSERT, because npos is the largest size_t: a missing notice would pass the order check
    // below.
    ASSERT_NE(banner, std::string::npos);
    ASSERT_NE(notice, std::string::npos);
    EXPECT_LT(banner, notice);
    EXPECT_THAT(s, Not(HasSubstr("Welcome, caller.")));
}

// pcboard is the value given to the PCBOARD setting: "0" makes the gate look for DOOR.SYS, "1" for
// PCBOARD.SYS.
struct StartFailure {
    const char* name;
    const char* pcboard;
    const char* message;
};
// googletest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }
const StartFailure kStartFailures[] = {
    {"DoorSys", "0", "Could Not Read DOOR.SYS"},
    {"PcboardNamesPcboardSys", "1", "Could Not Read PCBOARD.SYS"},
};

class MissingDropFile : public GateFixture, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(MissingDropFile, EndsWithItsMessageAndExitCodeOneBeforeHookingAnything) {
    config.set(ConfigFile::PCBOARD, GetParam().pcboard);
    writeDropFile = false;
    EXPECT_EQ(runGate(), 1);
    EXPECT_THAT(screen(), HasSubstr(GetParam().message));
    EXPECT_THAT(screen(), Not(HasSubstr("Returning to")));
    EXPECT_THAT(screen(), Not(HasSubstr("Tolvek v2.4")));
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingDropFile, ::testing::ValuesIn(kStartFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Session, PortThatCannotOpenEndsWithCodeOneAndLeavesCtrlBreakAlone) {
    dropFile.remote(5);
    EXPECT_EQ(runNotingVectors(), 1);
    std::string s = screen();
    EXPECT_LT(s.find("Cannot Open Communications Port!"), s.find(kNotice));
    // Needed beside the order check: a missing message fails there, but a missing notice, being
    // npos, would pass it.
    EXPECT_NE(s.find(kNotice), std::string::npos);
    EXPECT_EQ(after.video, before.video);
    EXPECT_EQ(after.ctrlBreak, before.ctrlBreak);
}

// ---- remote calls on COM2 ----

struct ClearCase {
    const char* name;
    bool ansi;
    std::string first;
};
void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
const ClearCase kClears[] = {
    // The erase alone leaves a VT100-class terminal's cursor where it was.
    {"AnsiCallerGetsEraseDisplayAndCursorHome", true, "\x1b[2J\x1b[H"},
    {"PlainCallerGetsAFormFeed", false, "\f"},
};

class RemoteStart : public GateFixture, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(RemoteStart, ClearsTheCallersScreenFirst) {
    dropFile.remote(2).ansi(GetParam().ansi);
    TestLine& line = caller(2);
    machine.whenScreenShows(kAnyKey, [&line] { line.send("x"); });
    EXPECT_EQ(runGate(), 157);
    // Comparing the prefix, not searching for it, proves that no other byte goes out before the
    // clear.
    EXPECT_EQ(line.received().substr(0, GetParam().first.size()), GetParam().first);
    EXPECT_THAT(line.received(), HasSubstr("Welcome to the door."));
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteStart, ::testing::ValuesIn(kClears),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Session, RemoteDeniedCallerSeesTheNoticeAndTheModemKeepsTheLine) {
    dropFile.remote(2);
    textName = "";
    TestLine& line = caller(2);
    EXPECT_EQ(runGate(), 0);
    EXPECT_THAT(line.received(), HasSubstr(kNotice));
    EXPECT_THAT(line.received(), Not(HasSubstr("Tolvek v2.4")));
    // A modem commonly hangs up when DTR drops, so DTR must still be raised after the exit.
    EXPECT_TRUE(line.dtr());
    EXPECT_THAT(screen(), HasSubstr(kNotice));
}

TEST_F(Session, LostCarrierIsNoPassAndSendsNothingMore) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    // The carrier drops while the prompt waits and no key is sent, so the loss alone must end the
    // call, with the same code 0 as a denied caller.
    EXPECT_EQ(runNotingVectors([&line] { line.setDcd(false); }), 0);
    EXPECT_THAT(screen(), HasSubstr("Lost Carrier!"));
    EXPECT_THAT(screen(), Not(HasSubstr("Returning to")));
    EXPECT_THAT(line.received(), Not(HasSubstr("Returning to")));
    EXPECT_THAT(line.received(), Not(HasSubstr("Lost Carrier!")));
    EXPECT_TRUE(line.dtr());
    EXPECT_EQ(after.video, before.video);
    EXPECT_EQ(after.ctrlBreak, before.ctrlBreak);
}

}  // namespace
