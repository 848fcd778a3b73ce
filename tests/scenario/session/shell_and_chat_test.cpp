// F5 and F10 at a prompt: the DOS shell and the chat end the waiting input as Enter does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/program/gate_fixture.h"

namespace {

// A remote caller on COM2 at the notice-only gate's "Press [Any Key] To Continue".
class ShellAndChat : public GateFixture {
protected:
    ShellAndChat() {
        dropFile.remote(2).ansi(false);
        caller(2);
        setenv("COMSPEC", "/bin/sh", 1);
        machine.setTimeLimit(1e9);  // the shell runs in real time while the virtual clock jumps
    }
};

TEST_F(ShellAndChat, F5RunsTheShellLocallyAndTheCallerGoesOn) {
    machine.at(1, [this] {
        machine.pressScan(0x3F);
        machine.typeText("echo shell-$((6*7))\rexit\r");
    });
    EXPECT_EQ(runGate(), 157);  // the shell's 13 answered the key prompt
    std::string saw = callerSaw();
    size_t away = saw.find("SYSOP Has Exited To Dos, Please Wait ...\r\n\a");
    EXPECT_NE(away, std::string::npos) << saw;
    EXPECT_NE(saw.find("I'm Back!\r\n\a", away), std::string::npos) << saw;
    EXPECT_EQ(saw.find("shell-42"), std::string::npos);
    EXPECT_EQ(machine.keysWaiting(), 0u);
    EXPECT_NE(machine.screenRow(24).find("[End]=Keys"), std::string::npos);
}

TEST_F(ShellAndChat, F10ChatEndsTheKeyPromptAsEnter) {
    machine.at(1, [this] { machine.pressScan(0x44); });
    machine.at(5, [this] { machine.pressKey(27); });  // the operator ends the chat
    EXPECT_EQ(runGate(), 157);                        // Esc alone never answers "Press [Any Key]"
    EXPECT_EQ(machine.keysWaiting(), 0u);
}

}  // namespace
