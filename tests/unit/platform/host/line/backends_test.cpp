// Each backend with a real peer on this machine: bytes both ways through the UART's
// registers, and the carrier dropping at every kind of close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"
#include "platform/host/machine/exit_signals.h"
#include "tests/unit/platform/host/line/line_rig.h"

namespace {

const std::string kArt = std::string("\xDB\xB0\xFF\x00\r\n", 6) + "caller";

// Both directions, bytes unchanged, 0xFF and NUL included.
void expectBytesBothWays(LineRig& rig, int peer) {
    rig.program9600N81();
    EXPECT_TRUE(rig.carrier());
    ASSERT_TRUE(rig.transmit(kArt));
    EXPECT_EQ(kArt, rig.peerReceives(peer, kArt.size()));
    peerWrite(peer, kArt);
    EXPECT_EQ(kArt, rig.receive(kArt.size()));
}

TEST(FdLine, InheritedSocketCarriesBytesAndDropsCarrierAtEof) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    std::string error;
    LineRig rig(openInheritedLine(sv[0], &error));
    expectBytesBothWays(rig, sv[1]);
    close(sv[1]);
    EXPECT_TRUE(rig.waitFor([&] { return !rig.carrier(); }));
    close(sv[0]);
}

// An inherited terminal is read in whatever mode the BBS left it. In the polling mode (no
// minimum count, no time) a read with nothing waiting returns 0 without any end of file;
// only the other end's close is the caller's hang-up.
TEST(FdLine, InheritedTerminalKeepsItsCarrierInEveryReadModeUntilTheOtherEndCloses) {
    struct Mode {
        const char* what;
        cc_t min, time;
    };
    const Mode modes[] = {{"a read waits for one byte", 1, 0},
                          {"a read polls", 0, 0},
                          {"a read waits a while", 0, 5}};
    for (const Mode& mode : modes) {
        int master, slave;
        ASSERT_EQ(0, openpty(&master, &slave, nullptr, nullptr, nullptr));
        termios t;
        ASSERT_EQ(0, tcgetattr(slave, &t));
        cfmakeraw(&t);
        t.c_cc[VMIN] = mode.min;
        t.c_cc[VTIME] = mode.time;
        ASSERT_EQ(0, tcsetattr(slave, TCSANOW, &t));
        std::string error;
        LineRig rig(openInheritedLine(slave, &error));
        expectBytesBothWays(rig, master);
        int rounds = 0;
        rig.waitFor([&] { return ++rounds > 20; });  // idles a while with nothing to read
        EXPECT_TRUE(rig.carrier()) << mode.what;
        close(master);
        EXPECT_TRUE(rig.waitFor([&] { return !rig.carrier(); })) << mode.what;
        close(slave);
    }
}

TEST(FdLine, DescriptorThatIsNotOpenIsRefused) {
    std::string error;
    EXPECT_EQ(nullptr, openInheritedLine(987, &error));
    EXPECT_NE(std::string::npos, error.find("987"));
}

TEST(ListenLine, TakesOneCallerOnLoopbackAndDropsCarrierOnReset) {
    std::string error;
    int listener = bindListener("127.0.0.1", 0, &error);
    ASSERT_GE(listener, 0) << error;
    int caller = connectLoopback(listenerPort(listener));
    ASSERT_GE(caller, 0);
    LineRig rig(acceptOneCaller(listener, &error));
    expectBytesBothWays(rig, caller);
    linger hard{1, 0};  // close with RST instead of FIN
    setsockopt(caller, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(caller);
    EXPECT_TRUE(rig.waitFor([&] { return !rig.carrier(); }));
}

// A node waiting for its caller can still be stopped, whether the stop signal comes while it
// waits or just before the wait begins (a node stopped just as it comes up): the wait ends
// with a clear reason instead of the node sleeping until someone calls. A wait that outlived
// the signal ends three seconds on, with a caller the child connects then.
struct StopCase {
    const char* name;
    bool beforeTheWait;
    const char* reason;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class ListenStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(ListenStop, EndsTheWaitForACaller) {
    const StopCase& c = GetParam();
    installExitSignals();
    std::string error;
    int listener = bindListener("127.0.0.1", 0, &error);
    ASSERT_GE(listener, 0) << error;
    uint16_t port = listenerPort(listener);
    pid_t parent = getpid();
    pid_t child = fork();
    if (child == 0) {
        if (!c.beforeTheWait) {
            usleep(200000);
            kill(parent, SIGTERM);
        }
        sleep(3);
        _exit(connectLoopback(port) >= 0 ? 0 : 1);
    }
    if (c.beforeTheWait) raise(SIGTERM);
    std::unique_ptr<LineBackend> line = acceptOneCaller(listener, &error);
    EXPECT_EQ(nullptr, line) << "the wait went on past the signal";
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    clearExitSignal();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, ListenStop,
                         ::testing::Values(StopCase{"WhileItWaits", false, "signal"},
                                           StopCase{"JustBeforeTheWait", true,
                                                    "stopped by signal 15"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TcpConnectLine, ConnectsOutToAWaitingBbsAndDropsCarrierWhenItCloses) {
    std::string error;
    int listener = bindListener("127.0.0.1", 0, &error);
    ASSERT_GE(listener, 0) << error;
    LineRig rig(openTcpConnectLine("127.0.0.1", listenerPort(listener), &error));
    int bbs = accept(listener, nullptr, nullptr);
    ASSERT_GE(bbs, 0);
    close(listener);
    expectBytesBothWays(rig, bbs);
    close(bbs);
    EXPECT_TRUE(rig.waitFor([&] { return !rig.carrier(); }));
}

TEST(TcpConnectLine, NobodyListeningIsAClearError) {
    std::string error;
    int listener = bindListener("127.0.0.1", 0, &error);
    uint16_t port = listenerPort(listener);
    close(listener);
    EXPECT_EQ(nullptr, openTcpConnectLine("127.0.0.1", port, &error));
    EXPECT_NE(std::string::npos, error.find("cannot connect")) << error;
}

TEST(PtyLine, CallerOnTheSlaveTalksAndHangsUpByClosingIt) {
    std::string slave, error;
    LineRig rig(openPtyLine(&slave, &error));
    ASSERT_FALSE(slave.empty()) << error;
    rig.program9600N81();
    ASSERT_TRUE(rig.transmit("before"));  // held until someone opens the slave
    int caller = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(caller, 0);
    ASSERT_TRUE(rig.transmit(kArt));
    EXPECT_EQ("before" + kArt, rig.peerReceives(caller, 6 + kArt.size()));
    peerWrite(caller, kArt);
    EXPECT_EQ(kArt, rig.receive(kArt.size()));  // raw: no echo, no CR/LF mapping
    EXPECT_TRUE(rig.carrier());
    close(caller);
    EXPECT_TRUE(rig.waitFor([&] { return !rig.carrier(); }));
}

// A real serial port played by a pseudo-terminal: the line opens the slave by its name, and
// the slave's modes show what the line set.
class TtyLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, openpty(&master, &slave, name, nullptr, nullptr));
        std::string error;
        rig = std::make_unique<LineRig>(openTtyLine(name, true, &error));
    }
    void TearDown() override {
        rig.reset();
        close(master);
        close(slave);
    }
    tcflag_t slaveFlags() {
        termios t{};
        EXPECT_EQ(0, tcgetattr(slave, &t));
        return t.c_cflag;
    }
    speed_t slaveSpeed() {
        termios t{};
        EXPECT_EQ(0, tcgetattr(slave, &t));
        return cfgetospeed(&t);
    }

    int master = -1, slave = -1;
    char name[64] = {};
    std::unique_ptr<LineRig> rig;
};

TEST_F(TtyLine, DivisorLatchAndLineControlSetTheTerminalsSpeedAndFrame) {
    rig->outb(UART_LCR, UART_LCR_DLAB);
    rig->outb(UART_DLL, 48);  // 2400 bit/s
    rig->outb(UART_DLM, 0);
    rig->outb(UART_LCR, 0x02 | UART_LCR_PARITY | UART_LCR_EPAR | UART_LCR_STOP);  // 7E2
    // A pseudo-terminal keeps eight data bits without parity whatever it is told, so the
    // speed and the stop bits are what can be seen here.
    EXPECT_EQ(B2400, slaveSpeed());
    EXPECT_TRUE(slaveFlags() & CSTOPB);
    EXPECT_FALSE(slaveFlags() & HUPCL);  // closing leaves DTR up for the BBS
    rig->outb(UART_LCR, UART_LCR_DLAB);
    rig->outb(UART_DLL, 3);     // 38400 bit/s
    rig->outb(UART_LCR, 0x03);  // 8N1
    EXPECT_EQ(B38400, slaveSpeed());
    EXPECT_FALSE(slaveFlags() & CSTOPB);
    rig->outb(UART_MCR, UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2);
    EXPECT_TRUE(rig->carrier());  // clocal
    ASSERT_TRUE(rig->transmit("at"));
    EXPECT_EQ("at", rig->peerReceives(master, 2));
}

// A serial port is found at the speed the BBS or getty left it at, and the UART powers on
// there; a speed the table lacks counts as none.
TEST(TtyLinePreset, TheTerminalsOwnSpeedIsTheLinesRate) {
    struct Case {
        speed_t speed;
        unsigned rate;
    };
    for (Case c : {Case{B9600, 9600}, Case{B57600, 57600}, Case{B230400, 0}}) {
        int master, slave;
        char name[64];
        ASSERT_EQ(0, openpty(&master, &slave, name, nullptr, nullptr));
        termios t{};
        tcgetattr(slave, &t);
        cfsetispeed(&t, c.speed);
        cfsetospeed(&t, c.speed);
        tcsetattr(slave, TCSANOW, &t);
        std::string error;
        std::unique_ptr<LineBackend> line = openTtyLine(name, true, &error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(c.rate, line->presetBitsPerSecond());
        line.reset();
        close(master);
        close(slave);
    }
}

// The pseudo-terminal clears PARENB but keeps PARODD and CMSPAR as told, so the kind of
// parity shows: mark and space parity are stick parity, not odd and even.
TEST_F(TtyLine, EachParityReachesTheTerminalsFrame) {
    struct Case {
        const char* name;
        uint8_t lcr;
        bool odd, stick;
    };
    const Case cases[] = {
        {"Odd", UART_LCR_PARITY, true, false},
        {"Even", UART_LCR_PARITY | UART_LCR_EPAR, false, false},
        {"Mark", UART_LCR_PARITY | UART_LCR_SPAR, true, true},
        {"Space", UART_LCR_PARITY | UART_LCR_SPAR | UART_LCR_EPAR, false, true},
        {"None", UART_LCR_SPAR, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig->outb(UART_LCR, 0x02 | c.lcr);
        EXPECT_EQ(c.odd, (slaveFlags() & PARODD) != 0);
        EXPECT_EQ(c.stick, (slaveFlags() & CMSPAR) != 0);
    }
}

// The output queue is bounded: a peer that does not read holds THRE and drops CTS, and
// when it reads again every byte arrives once, in order.
TEST(DescriptorLine, FullSocketHoldsTheTransmitterAndLosesNothing) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    LineRig rig(std::make_unique<DescriptorLine>(sv[0], sv[0], true));
    rig.program9600N81();
    std::string sent;
    for (int i = 0; i < 4000000 && (rig.inb(UART_LSR) & UART_LSR_THRE); i++) {
        sent += char(i % 251);
        rig.outb(UART_THR, uint8_t(i % 251));
    }
    ASSERT_FALSE(rig.inb(UART_LSR) & UART_LSR_THRE);
    EXPECT_FALSE(rig.inb(UART_MSR) & UART_MSR_CTS);
    std::string got;
    EXPECT_TRUE(rig.waitFor([&] {
        got += peerRead(sv[1], sent.size() - got.size(), 1);
        return got.size() >= sent.size();
    }));
    EXPECT_TRUE(got == sent) << got.size() << " of " << sent.size();
    EXPECT_TRUE(rig.inb(UART_MSR) & UART_MSR_CTS);
    close(sv[1]);
}

// While the peer reads nothing the line has no timed work: the machine's idle wait sleeps
// on the descriptor becoming writable, not on a flush timer that fires every few
// milliseconds while the program waits for CTS.
TEST(DescriptorLine, PeerThatReadsNothingLeavesOnlyTheDescriptorToWaitOn) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    LineRig rig(std::make_unique<DescriptorLine>(sv[0], sv[0], true));
    rig.program9600N81();
    for (int i = 0; i < 4000000 && (rig.inb(UART_LSR) & UART_LSR_THRE); i++)
        rig.outb(UART_THR, 'x');
    ASSERT_FALSE(rig.inb(UART_MSR) & UART_MSR_CTS);
    WaitSet waits;
    rig.line->addWaits(waits);  // the machine is about to wait
    EXPECT_EQ(INT64_MAX, rig.line->nextDeadline());
    ASSERT_EQ(1u, waits.count());
    EXPECT_TRUE(waits.descriptors()[0].events & POLLOUT);
    close(sv[1]);
}

}  // namespace
