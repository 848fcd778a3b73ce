// The operator's chat inside whole calls: F10 at a prompt, both sides typing, the ways out,
// and what the caller and the local screen see.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "session/shared_state.h"
#include "tests/support/program/caller_text.h"
#include "tests/support/program/gate_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const uint8_t kF10 = 0x44;

class ChatCall : public GateFixture {
protected:
    // The notice-only gate: the chat opens at its "Press [Any Key]" prompt, and the Enter
    // that readKey gives after the chat answers it.
    void atTheNoticePrompt(std::function<void()> action) {
        machine.whenScreenShows("Press [Any Key]", std::move(action));
    }
    // A second after the greeting: the operator and the caller type at human speed.
    // The answered prompt erases the chat's last line afterwards, so what the operator saw
    // is caught while the chat runs.
    void noteScreenShows(const std::string& text, bool* seen) {
        machine.whenScreenShows(text, [seen] { *seen = true; });
    }
    void whenChatOpens(std::function<void()> action) {
        machine.whenScreenShows("Hi, This Is SYSOP", [this, action] {
            machine.at(machine.secondsSinceStart() + 1, action);
        });
    }
};

TEST_F(ChatCall, BothSidesTypeInTwoColoursAndTheCallerEndsWithCtrlX) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] { machine.typeText("Hello caller\r"); });
    machine.when(callerReceived(line, "Hello caller\r\n"), [&] { line.send("hi sysop\x18"); });
    bool operatorSawCaller = false;
    noteScreenShows("hi sysop", &operatorSawCaller);
    EXPECT_EQ(runGate(), 157);
    std::string wire = callerSaw();
    EXPECT_THAT(wire, HasSubstr("Hi, This Is SYSOP\r\n\a"));
    EXPECT_THAT(wire, HasSubstr("\x1b[0;1;32mHello caller\r\n"));
    EXPECT_THAT(wire, HasSubstr("\x1b[0;1;37mhi sysop"));
    EXPECT_THAT(wire, Not(HasSubstr("\x18")));
    EXPECT_TRUE(operatorSawCaller);
    EXPECT_THAT(screen(), HasSubstr("Welcome to the door."));
}

// Ctrl-K only ends the operator's pass; Esc ends the chat.
TEST_F(ChatCall, LocalChatSwallowsCtrlKAndEndsAtEsc) {
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] {
        machine.typeText("ab\x0b"
                         "cd\x1b");
    });
    bool shown = false;
    noteScreenShows("abcd", &shown);
    EXPECT_EQ(runGate(), 157);
    EXPECT_TRUE(shown);
    EXPECT_THAT(screen(), HasSubstr("Welcome to the door."));
}

// The caller's Esc (the first byte of a cursor key) is shown, and the chat goes on. He goes
// on typing a moment later: the local screen would read an Esc and the next byte of the same
// pass as an escape sequence.
TEST_F(ChatCall, CallersEscDoesNotEndTheChat) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] { line.send("up\x1b"); });
    machine.when(callerReceived(line, "up\x1b"), [&] {
        machine.at(machine.secondsSinceStart() + 0.1, [&] { line.send("still here"); });
    });
    machine.when(callerReceived(line, "still here"), [&] { machine.pressKey(27); });
    bool shown = false;
    noteScreenShows("still here", &shown);
    EXPECT_EQ(runGate(), 157);
    EXPECT_TRUE(shown);
}

// A socket line has no bit time of its own, yet a paste must not outrun the program's
// receive ring: every byte of it is echoed, each Enter as CR LF.
// The caller's cursor keys would move both cursors over the chat: they are dropped whole.
// His terminal's line ends, CR LF or a bare LF, each end one line.
TEST_F(ChatCall, CallersCursorKeysAreDroppedAndHisLineEndsEndOneLine) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] { line.send("up\x1b[Aleft\x1b[D\x1bOPone\r\ntwo\nthree\x18"); });
    EXPECT_EQ(runGate(), 157);
    EXPECT_THAT(callerSaw(), HasSubstr("\x1b[0;1;37mupleftone\r\ntwo\r\nthr"));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("\x1b[A")));
    EXPECT_THAT(screen(), HasSubstr("\nupleftone\ntwo\n"));
}

TEST_F(ChatCall, APasteOfFiftyKilobytesIsEchoedWhole) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    const std::string paste = aPaste(50000);
    const std::string echo = std::regex_replace(paste, std::regex("\r"), "\r\n");
    size_t mark = std::string::npos;
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] {
        mark = line.received().size();
        line.send(paste);
    });
    // A second after the line has handed over the last byte, the operator ends the chat.
    machine.when(
        [&] { return mark != std::string::npos && line.pendingInput() == 0; },
        [&] { machine.at(machine.secondsSinceStart() + 1, [&] { machine.pressKey(27); }); });
    EXPECT_EQ(runGate(), 157);
    ASSERT_NE(mark, std::string::npos);
    std::string wire = withoutColours(line.received().substr(mark));
    EXPECT_NE(wire.find(echo), std::string::npos)
        << "echoed " << wire.size() << " of " << echo.size();
}

TEST_F(ChatCall, TwoAndAHalfMinutesOfChatGiveBackTwoMinutes) {
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] {
        machine.advanceSeconds(150);
        machine.pressKey(27);
    });
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(timeAdjust, 2);
    EXPECT_EQ(chatActive, 0);
}

TEST_F(ChatCall, ACallerWhoHangsUpDuringTheChatEndsTheCall) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] {
        line.setDcd(false);
        machine.typeText("anyone there?");
    });
    EXPECT_EQ(runGate(), 0);
    EXPECT_THAT(screen(), HasSubstr("Lost Carrier!"));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("anyone")));
}

// Nobody types at either end: the hang-up alone must end the call, or a headless node
// whose operator walked away would be held for ever.
TEST_F(ChatCall, AHangUpWhileNeitherSideTypesEndsTheCall) {
    dropFile.remote(2);
    TestLine& line = caller(2);
    atTheNoticePrompt([&] { machine.pressScan(kF10); });
    whenChatOpens([&] { line.setDcd(false); });
    EXPECT_EQ(runGate(), 0);
    EXPECT_THAT(screen(), HasSubstr("Lost Carrier!"));
    EXPECT_LT(machine.secondsSinceStart(), 60);
}

}  // namespace
