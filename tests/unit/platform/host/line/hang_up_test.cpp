// A caller who sends a burst and hangs up: whatever he sent that the UART has not taken yet
// goes with the carrier, on every kind of host line, so the hang-up is seen as soon as one
// at an idle prompt. Nobody reads the receiver here: the burst would otherwise wait on the
// host for the line's rate, and the hang-up behind it with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/line_backends.h"
#include "platform/host/line/telnet_line.h"
#include "tests/unit/platform/host/line/line_rig.h"

namespace {

enum class Wiring { SocketPair, Loopback, LoopbackTelnet, Pipes, Pty };

const char* wiringName(Wiring w) {
    switch (w) {
    case Wiring::SocketPair: return "socket pair";
    case Wiring::Loopback: return "loopback";
    case Wiring::LoopbackTelnet: return "loopback telnet";
    case Wiring::Pipes: return "pipes";
    case Wiring::Pty: return "pty";
    }
    return "?";
}

// The line under test and the caller's end of it (where he writes, and what he closes).
struct Wired {
    std::unique_ptr<LineBackend> line;
    int callerFd = -1;
    int callerReads = -1;  // a second descriptor of his, closed with the first
};

Wired wire(Wiring w) {
    Wired out;
    std::string error;
    int sv[2];
    switch (w) {
    case Wiring::SocketPair:
        socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
        out.line = std::make_unique<DescriptorLine>(sv[0], sv[0], true);
        out.callerFd = sv[1];
        break;
    case Wiring::Loopback:
    case Wiring::LoopbackTelnet: {
        int listener = bindListener("127.0.0.1", 0, &error);
        out.callerFd = connectLoopback(listenerPort(listener));
        out.line = acceptOneCaller(listener, &error);
        if (w == Wiring::LoopbackTelnet)
            out.line = std::make_unique<TelnetLine>(std::move(out.line));
        break;
    }
    case Wiring::Pipes: {
        int toProgram[2], toCaller[2];
        if (pipe(toProgram) != 0 || pipe(toCaller) != 0) break;
        out.line = std::make_unique<DescriptorLine>(toProgram[0], toCaller[1], true);
        out.callerFd = toProgram[1];
        out.callerReads = toCaller[0];
        break;
    }
    case Wiring::Pty: {
        std::string slave;
        out.line = openPtyLine(&slave, &error);
        out.callerFd = open(slave.c_str(), O_RDWR | O_NOCTTY);
        break;
    }
    }
    return out;
}

// Writes count bytes as the line takes them (at most five seconds), then hangs up.
void burstAndHangUp(int fd, int alsoClose, size_t count) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string bytes(count, 'x');
    size_t done = 0;
    for (int waits = 0; done < count && waits < 500; waits++) {
        long n = write(fd, bytes.data() + done, count - done);
        if (n > 0) done += size_t(n);
        pollfd p{fd, POLLOUT, 0};
        if (done < count) poll(&p, 1, 10);
    }
    close(fd);
    if (alsoClose >= 0) close(alsoClose);
}

TEST(AHangUpBehindABurst, DropsTheCarrierAndEverythingTheHostStillHolds) {
    const size_t amounts[] = {0, 20, 2000, 200000};
    for (Wiring w : {Wiring::SocketPair, Wiring::Loopback, Wiring::LoopbackTelnet, Wiring::Pipes,
                     Wiring::Pty}) {
        for (size_t amount : amounts) {
            SCOPED_TRACE(std::string(wiringName(w)) + ", " + std::to_string(amount) + " bytes");
            Wired wired = wire(w);
            ASSERT_TRUE(wired.line);
            ASSERT_GE(wired.callerFd, 0);
            LineBackend* backend = wired.line.get();
            LineRig rig(std::move(wired.line));
            rig.program9600N81();
            std::thread caller(burstAndHangUp, wired.callerFd, wired.callerReads, amount);
            EXPECT_TRUE(rig.waitFor([&] { return !rig.carrier(); }));
            caller.join();
            EXPECT_EQ(0u, backend->inputWaiting());
            // Nothing arrives later either: the receiver holds at most what it took before.
            WaitSet waits;
            rig.line->addWaits(waits);
            EXPECT_EQ(0u, waits.count());
        }
    }
}

}  // namespace
