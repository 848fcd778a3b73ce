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
