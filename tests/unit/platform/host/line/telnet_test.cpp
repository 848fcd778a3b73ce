// Telnet on a loopback socket, against a libtelnet client as the caller, over each telnet
// protocol engine: the host's (libtelnet) and the built-in one that builds without it.
#include <gtest/gtest.h>
#include <libtelnet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/telnet_line.h"
#include "tests/unit/platform/host/line/line_rig.h"

namespace {

// The caller's telnet client: what the server offered, the data it sent, and the raw
// bytes on the wire.
struct TelnetPeer {
    int fd;
    telnet_t* telnet;
    std::vector<std::string> negotiation;  // "WILL 1", "DO 0", ...
    std::string data;
    std::string wire;

    explicit TelnetPeer(int socket) : fd(socket) {
        static const telnet_telopt_t options[] = {{TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
                                                  {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
                                                  {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
                                                  {-1, 0, 0}};
        telnet = telnet_init(options, &TelnetPeer::onEvent, 0, this);
    }
    ~TelnetPeer() { telnet_free(telnet); }

    static void onEvent(telnet_t*, telnet_event_t* ev, void* self) {
        TelnetPeer* p = static_cast<TelnetPeer*>(self);
        const char* names[] = {"WILL", "WONT", "DO", "DONT"};
        switch (ev->type) {
        case TELNET_EV_DATA: p->data.append(ev->data.buffer, ev->data.size); break;
        case TELNET_EV_SEND: peerWrite(p->fd, std::string(ev->data.buffer, ev->data.size)); break;
        case TELNET_EV_WILL:
        case TELNET_EV_WONT:
        case TELNET_EV_DO:
        case TELNET_EV_DONT:
            p->negotiation.push_back(std::string(names[ev->type - TELNET_EV_WILL]) + " " +
                                     std::to_string(ev->neg.telopt));
            break;
        default: break;
        }
    }
    // Takes what the server has sent so far through the client.
    void pump(LineRig& rig, size_t atLeastDataBytes) {
        rig.waitFor([&] {
            std::string raw = peerRead(fd, 4096, 1);
            wire += raw;
            telnet_recv(telnet, raw.data(), raw.size());
            return data.size() >= atLeastDataBytes && negotiation.size() >= 4;
        });
    }
};

struct TelnetCall : ::testing::TestWithParam<TelnetEngineMaker> {
    int sv[2];
    std::unique_ptr<LineRig> rig;
    std::unique_ptr<TelnetPeer> peer;
    void SetUp() override {
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
        rig = std::make_unique<LineRig>(std::make_unique<TelnetLine>(
            std::make_unique<DescriptorLine>(sv[0], sv[0], true), GetParam()));
        peer = std::make_unique<TelnetPeer>(sv[1]);
        rig->program9600N81();
    }
    void TearDown() override {
        peer.reset();
        rig.reset();
        close(sv[1]);
    }
};

TEST_P(TelnetCall, ServerOffersEchoGoAheadSuppressionAndBinaryBothWays) {
    peer->pump(*rig, 0);
    std::vector<std::string> expected = {"WILL 1", "WILL 3", "WILL 0", "DO 0"};
    EXPECT_EQ(expected, peer->negotiation);
}

TEST_P(TelnetCall, CallerInputArrivesWithoutProtocolBytesAndWithBareCr) {
    const std::string typed = std::string("a\xFF\xFF"
                                          "b\r\nc\r",
                                          8) +
                              std::string(1, '\0') +
                              "d\xFF\xF1"
                              "e\xFF\xFD\x18"
                              "f\xFF\xFA\x18\x01\xFF\xF0"
                              "g";
    peerWrite(sv[1], typed);
    const std::string expected = "a\xFF"
                                 "b\rc\rdefg";
    EXPECT_EQ(expected, rig->receive(expected.size()));
    // The terminal-type request was refused, not acted on.
    EXPECT_TRUE(rig->waitFor([&] {
        peer->wire += peerRead(sv[1], 4096, 1);
        return peer->wire.find("\xFF\xFC\x18") != std::string::npos;
    }));
}

TEST_P(TelnetCall, CodePage437ArtPassesWithIacDoubledOnTheWire) {
    std::string art;
    for (int c = 0; c < 256; c++) art += char(c);
    ASSERT_TRUE(rig->transmit(art));
    peer->pump(*rig, art.size());
    EXPECT_EQ(art, peer->data);
    EXPECT_NE(std::string::npos, peer->wire.find("\xFE\xFF\xFF"));
}

// A caller who reads nothing for a while (the program's output waits in the queue) still
// gets his keys through: a key to stop a long screen must not wait until it has gone out.
TEST_P(TelnetCall, CallerKeysArriveWhileOutputWaitsForTheCallerToRead) {
    peer->pump(*rig, 0);
    for (int i = 0; i < 4000000 && (rig->inb(UART_LSR) & UART_LSR_THRE); i++)
        rig->outb(UART_THR, 'x');
    ASSERT_FALSE(rig->inb(UART_LSR) & UART_LSR_THRE);
    peerWrite(sv[1], "s");
    EXPECT_EQ("s", rig->receive(1));
}

INSTANTIATE_TEST_SUITE_P(Engines, TelnetCall,
                         ::testing::Values(makeHostTelnetEngine, makeBuiltinTelnetEngine),
                         [](const ::testing::TestParamInfo<TelnetEngineMaker>& info) {
                             return info.index == 0 ? "Host" : "Builtin";
                         });

}  // namespace
