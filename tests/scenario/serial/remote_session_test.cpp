// Remote sessions through the whole program on the test machine: the drop file's port and
// rate, the configuration's COM3 settings, the caller's keys by interrupt, and hang-ups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_ports.h"
#include "tests/support/program/gate_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class RemoteSession : public GateFixture {};

TEST_F(RemoteSession, PasswordTypedByTheCallerOpensTheDoor) {
    config.mode(2);
    dropFile.remote(2, 9600);
    TestLine& line = caller(2);
    machine.when(callerReceived(line, "Please enter password: "), [&] { line.send("sesame\r"); });
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(line.baud(), 9600u);
    EXPECT_EQ(line.lineControl(), 0x03);
    EXPECT_TRUE(line.dtr()) << "the modem keeps the call for the door";
    EXPECT_THAT(callerSaw(), HasSubstr("Please enter password: "));
    EXPECT_THAT(callerSaw(), HasSubstr("\x1b[1D......\r\n"));  // a dot for each key
    EXPECT_THAT(callerSaw(), HasSubstr("Welcome to the door."));
    EXPECT_THAT(screen(), HasSubstr("Welcome, caller."));
}

// A caller who hangs up at a prompt ends the call at once, not at the idle limit.
TEST_F(RemoteSession, HangUpAtThePasswordPromptEndsTheCallWithExitZero) {
    config.mode(2);
    dropFile.remote(2);
    TestLine& line = caller(2);
    machine.when(callerReceived(line, "Please enter password: "), [&] { line.setDcd(false); });
    EXPECT_EQ(runGate(), 0);
    EXPECT_THAT(screen(), HasSubstr("Lost Carrier!"));
    EXPECT_LT(machine.secondsSinceStart(), 240);
    EXPECT_THAT(callerSaw(), Not(HasSubstr("Returning to")));
}

// The BBS handed over a high-speed line: the port stays at it (115200 bit/s on a socket),
// so a paste comes in at that rate, not at the firmware's 2400.
TEST_F(RemoteSession, ARateWithoutADivisorKeepsTheBbsSettings) {
    dropFile.remote(2, 2400);
    dropFile.set(DropFile::PORT_RATE, "57600");
    TestLine& line = caller(2);
    machine.whenScreenShows("Press [Any Key]", [&] { line.send("x"); });
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(line.baud(), 0u) << "no divisor was written";
    EXPECT_EQ(comPortUart(2)->divisor(), 1);
    EXPECT_EQ(comPortUart(2)->lineControl(), 0x03);
    EXPECT_THAT(callerSaw(), HasSubstr("Welcome to the door."));
}

// A caller who sends a burst and hangs up, in each phase of the call: what he sent that the
// UART has not taken yet goes with the carrier, and the call ends as soon as after a hang-up
// with nothing sent, in virtual time.
enum class BurstPhase { Prompt, More, TextFlowing, Chat, Shell, ProceedPause };

class HangUpAfterBurst : public GateFixture {
public:
    void TestBody() override {}
    std::string localScreen() const { return screen(); }
    // Returns the virtual microseconds from the hang-up to the end of the call.
    int64_t callWithBurst(BurstPhase phase, size_t bytes, int expectedExit) {
        config.mode(2);
        dropFile.remote(2);
        dropFile.set(DropFile::PORT_RATE, "57600");
        bool paged = phase == BurstPhase::More;
        dropFile.set(DropFile::PAGE_LENGTH, paged ? "3" : "0");
        std::string text;
        int lines = phase == BurstPhase::TextFlowing ? 3000 : paged ? 8 : 2;
        for (int i = 1; i <= lines; i++) text += "Line " + std::to_string(i) + " of the rules.\r\n";
        textBody = text;
        setenv("COMSPEC", "/bin/sh", 1);
        machine.setTimeLimit(1e9);  // the shell runs in real time while the virtual clock jumps
        TestLine& line = caller(2);
        int64_t hungUp = -1;
        auto burstAndHangUp = [&, bytes] {
            line.send(std::string(bytes, 'x'));
            line.setDcd(false);
            hungUp = machine.nowMicros();
        };
        const char* prompt = "Please enter password: ";
        switch (phase) {
        case BurstPhase::Prompt: machine.when(callerReceived(line, prompt), burstAndHangUp); break;
        case BurstPhase::More: machine.when(callerReceived(line, "MORE - "), burstAndHangUp); break;
        case BurstPhase::TextFlowing:
            machine.when(callerReceived(line, "Line 1000 of"), burstAndHangUp);
            break;
        case BurstPhase::Chat:
            machine.when(callerReceived(line, prompt), [&] { machine.pressScan(0x44); });
            machine.when(callerReceived(line, "Hi, This Is "), burstAndHangUp);
            break;
        case BurstPhase::Shell:
            machine.when(callerReceived(line, prompt), [&] {
                machine.pressScan(0x3F);
                machine.typeText("exit\r");
            });
            machine.when(callerReceived(line, "Has Exited To Dos"), burstAndHangUp);
            break;
        case BurstPhase::ProceedPause:
            machine.when(callerReceived(line, prompt), [&] { line.send("sesame\r"); });
            machine.when(callerReceived(line, "Welcome to the door."), burstAndHangUp);
            break;
        }
        int code = runGate();
        if (expectedExit >= 0) {
            EXPECT_EQ(code, expectedExit);
        } else {  // the lost carrier may be noticed by the proceed message's last colour
            EXPECT_TRUE(code == 157 || code == 0) << code;
        }
        EXPECT_GE(hungUp, 0);
        EXPECT_EQ(line.pendingInput(), 0u) << "bytes still held for the UART after the hang-up";
        return machine.nowMicros() - hungUp;
    }
};

struct BurstCase {
    BurstPhase phase;
    size_t bytes;
};

class HangUpAfterBurstTable : public ::testing::TestWithParam<BurstCase> {};

// Past what the phase waits on its own (the shell's run, the proceed pause), a hang-up at an
// idle prompt ends the call within a millisecond of virtual time.
TEST_P(HangUpAfterBurstTable, EndsAsSoonAsAnIdleHangUp) {
    BurstPhase phase = GetParam().phase;
    bool proceeding = phase == BurstPhase::ProceedPause;
    HangUpAfterBurst call;
    int64_t took = call.callWithBurst(phase, GetParam().bytes, proceeding ? -1 : 0);
    if (!proceeding) {
        EXPECT_THAT(call.localScreen(), HasSubstr("Lost Carrier!"));
    }
    if (phase == BurstPhase::Shell) return;  // the shell runs in real time
    int64_t ownWait = proceeding ? 4500000 : 0;
    EXPECT_LE(took, ownWait + 1000) << "virtual microseconds from the hang-up to the end";
}

std::vector<BurstCase> burstCases() {
    std::vector<BurstCase> out;
    for (BurstPhase p : {BurstPhase::Prompt, BurstPhase::More, BurstPhase::TextFlowing,
                         BurstPhase::Chat, BurstPhase::Shell, BurstPhase::ProceedPause})
        // Nothing, more than the FIFO, more than the receive ring, a paste of 200 KB.
        for (size_t bytes : {size_t(0), size_t(20), size_t(2000), size_t(200000)})
            out.push_back({p, bytes});
    return out;
}

std::string burstCaseName(const ::testing::TestParamInfo<BurstCase>& info) {
    static const char* names[] = {"Prompt", "More", "TextFlowing", "Chat", "Shell", "ProceedPause"};
    return std::string(names[int(info.param.phase)]) + std::to_string(info.param.bytes);
}

INSTANTIATE_TEST_SUITE_P(PhasesAndAmounts, HangUpAfterBurstTable, ::testing::ValuesIn(burstCases()),
                         burstCaseName);

// A caller on a socket has no bit time: a key echoes without waiting on the rate the drop
// file names, one the driver has no divisor for (57600) included.
class KeyEcho : public GateFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeyEcho, AKeyAtThePasswordPromptEchoesWithinAMillisecondOfVirtualTime) {
    config.mode(2);
    dropFile.remote(2);
    dropFile.set(DropFile::CONNECT_RATE, GetParam());
    dropFile.set(DropFile::PORT_RATE, GetParam());
    TestLine& line = caller(2);
    int64_t typed = -1, echoed = -1;
    size_t before = 0;
    machine.when(callerReceived(line, "Please enter password: "), [&] {
        before = line.received().size();
        typed = machine.nowMicros();
        line.send("s");
    });
    machine.when(
        [&] { return typed >= 0 && line.received().find('.', before) != std::string::npos; },
        [&] {
            echoed = machine.nowMicros();
            line.send("esame\r");
        });
    EXPECT_EQ(runGate(), 157);
    ASSERT_GE(echoed, 0);
    EXPECT_LT(echoed - typed, 1000);
}

INSTANTIATE_TEST_SUITE_P(Rates, KeyEcho, ::testing::Values("300", "2400", "38400", "57600"));

struct UnopenedPort {
    const char* name;
    const char* port;  // drop file line 1
    const char* irq;   // configuration line 4
};

const UnopenedPort kUnopened[] = {
    {"DropFileNamesCom5", "COM5:", "4"},
    {"Com3ConfiguredWithIrq9", "COM3:", "9"},
    {"NoUartOnCom1", "COM1:", "4"},
};

class PortCannotOpen : public GateFixture, public ::testing::WithParamInterface<UnopenedPort> {};

TEST_P(PortCannotOpen, StopsWithTheNoticeAndExitOne) {
    dropFile.set(DropFile::PORT, GetParam().port);
    config.set(ConfigFile::COM_IRQ, GetParam().irq);
    machine.attachLine(3, [] {
        TestLineOptions o;
        o.base = 0x3E8;
        o.irq = 4;
        return o;
    }());
    EXPECT_EQ(runGate(), 1);
    EXPECT_THAT(screen(), HasSubstr("Cannot Open Communications Port!"));
    EXPECT_EQ(machine.line(3).received(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, PortCannotOpen, ::testing::ValuesIn(kUnopened),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteSession, Com3RunsOnTheConfiguredBaseAndIrq) {
    dropFile.remote(3);
    config.set(ConfigFile::COM_IRQ, "2");
    config.set(ConfigFile::COM_BASE, "3E8");
    TestLineOptions wiring;
    wiring.base = 0x3E8;
    wiring.irq = 2;
    TestLine& line = machine.attachLine(3, wiring);
    machine.whenScreenShows("Press [Any Key]", [&] { line.send("x"); });
    EXPECT_EQ(runGate(), 157);
    EXPECT_THAT(line.received(), HasSubstr("Welcome to the door."));
}

}  // namespace
