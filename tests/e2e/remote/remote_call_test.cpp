// Whole calls on the finished binary: the caller on a loopback socket (telnet and raw), on
// standard input and output, and on an inherited descriptor; what the caller's terminal
// shows, the hang-ups, the exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "tests/support/e2e/remote_call.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const char kMore[] = "MORE - ";
const char kPasswordPrompt[] = "Please enter password: ";

std::string eightLines() {
    std::string s;
    for (int i = 1; i <= 8; i++) s += "Notice line " + std::to_string(i) + "\r\n";
    return s;
}

enum class Wiring { ListenTelnet, ListenRaw, Stdio, Fd };

// One call: the gate files (mode 2, password SESAME, 3 lines a page, an ANSI caller on
// COM2), the program started with COM2 wired as asked, and the caller connected.
class RemoteCall {
public:
    explicit RemoteCall(Wiring wiring, int pageLength = 3, std::string text = eightLines())
        : caller(wiring == Wiring::ListenTelnet) {
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2);
        drop.set(DropFile::PAGE_LENGTH, std::to_string(pageLength));
        dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
        start(wiring);
    }

    GateDirectory dir;
    Caller caller;
    std::unique_ptr<GateProcess> gate;

private:
    void start(Wiring wiring) {
        if (wiring == Wiring::Stdio || wiring == Wiring::Fd) {
            int pair[2];
            socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
            bool stdio = wiring == Wiring::Stdio;
            gate = std::make_unique<GateProcess>(
                dir, std::map<std::string, std::string>{{"TOLVEK_COM2", stdio ? "stdio" : "fd:3"}},
                stdio ? pair[1] : -1, stdio ? -1 : pair[1]);
            close(pair[1]);
            caller.adopt(pair[0]);
            return;
        }
        uint16_t port = freeLoopbackPort();
        std::string setting = "listen:127.0.0.1:" + std::to_string(port);
        if (wiring == Wiring::ListenTelnet) setting += ",telnet";
        gate = std::make_unique<GateProcess>(
            dir, std::map<std::string, std::string>{{"TOLVEK_COM2", setting}});
        caller.connectTo(port);
    }
};

class EveryWiring : public ::testing::TestWithParam<Wiring> {};

TEST_P(EveryWiring, PasswordCallFromClearScreenToTheDoor) {
    RemoteCall call(GetParam());
    Caller& c = call.caller;
    ASSERT_TRUE(c.waitFor("\x1b[2J"));
    ASSERT_TRUE(c.waitFor(kMore));
    c.type("Y");
    ASSERT_TRUE(c.waitFor(kMore, 10, c.received().find(kMore) + 1));
    c.type("Y");
    ASSERT_TRUE(c.waitFor(kPasswordPrompt));
    c.type("sesame\r");
    ASSERT_TRUE(c.waitFor("Welcome to the door."));
    EXPECT_EQ(call.gate->waitExit(), 157);
    std::string screen = renderCallerScreen(c.received());
    EXPECT_THAT(screen, HasSubstr("Notice line 8"));
    EXPECT_THAT(screen, HasSubstr("Please enter password: ......"));
    EXPECT_THAT(screen, Not(HasSubstr("MORE")));  // each prompt is erased after its answer
    EXPECT_THAT(screen, Not(HasSubstr("sesame")));
}

std::string wiringName(const ::testing::TestParamInfo<Wiring>& info) {
    static const char* const names[] = {"ListenTelnet", "ListenRaw", "Stdio", "Fd"};
    return names[(int)info.param];
}

INSTANTIATE_TEST_SUITE_P(Lines, EveryWiring,
                         ::testing::Values(Wiring::ListenTelnet, Wiring::ListenRaw, Wiring::Stdio,
                                           Wiring::Fd),
                         wiringName);

TEST(RemoteCall, FiveWrongPasswordsSendTheCallerBackToTheBbs) {
    RemoteCall call(Wiring::ListenTelnet, 0);
    Caller& c = call.caller;
    ASSERT_TRUE(c.waitFor(kPasswordPrompt));
    c.type("one\rtwo\rthree\rfour\rfive\r");
    ASSERT_TRUE(c.waitFor("Returning to Tolvek Test BBS."));
    EXPECT_EQ(call.gate->waitExit(), 0);
    std::string screen = renderCallerScreen(c.received());
    EXPECT_THAT(screen, HasSubstr("Sorry, you have failed to enter the correct password."));
    EXPECT_THAT(screen, HasSubstr("Returning to Tolvek Test BBS."));
}

// Negotiations that arrive in the middle of a typed word are the line's business, not the
// password's.
TEST(RemoteCall, TelnetNegotiationMidWordLeavesThePasswordWhole) {
    RemoteCall call(Wiring::ListenTelnet, 0);
    Caller& c = call.caller;
    ASSERT_TRUE(c.waitFor(kPasswordPrompt));
    c.type("SES");
    const char negotiation[] = "\xff\xfb\x01"
                               "\xff\xfd\x03"
                               "\xff\xfa\x18\x00"
                               "xterm\xff\xf0";
    std::string will(negotiation, sizeof negotiation - 1);
    c.typeRaw(will);
    c.type("AME\r");
    ASSERT_TRUE(c.waitFor("Welcome to the door."));
    EXPECT_EQ(call.gate->waitExit(), 157);
}

struct HangUpCase {
    const char* name;
    const char* waitFor;  // the caller hangs up once this has arrived
    const char* typeFirst;
};

const HangUpCase kHangUps[] = {
    {"AtTheMorePrompt", kMore, ""},
    {"AtThePasswordPrompt", kPasswordPrompt, ""},
    {"HalfwayThroughThePassword", kPasswordPrompt, "SES"},
    {"WhileTheFileIsShown", "Notice line 1", ""},
};

class HangUp : public ::testing::TestWithParam<HangUpCase> {};

TEST_P(HangUp, EndsTheCallAtOnceWithLostCarrier) {
    const HangUpCase& h = GetParam();
    std::string text = eightLines();
    if (std::string(h.name) == "WhileTheFileIsShown") {
        text.clear();
        for (int i = 1; i <= 3000; i++) text += "Notice line " + std::to_string(i) + "\r\n";
    }
    RemoteCall call(Wiring::ListenTelnet, std::string(h.waitFor) == kMore ? 3 : 0, text);
    Caller& c = call.caller;
    ASSERT_TRUE(c.waitFor(h.waitFor));
    c.type(h.typeFirst);
    if (*h.typeFirst) c.waitFor("...");
    c.hangUp();
    EXPECT_EQ(call.gate->waitExit(), 0);
    EXPECT_THAT(call.gate->localScreen(), HasSubstr("Lost Carrier!"));
}

INSTANTIATE_TEST_SUITE_P(Stages, HangUp, ::testing::ValuesIn(kHangUps),
                         [](const auto& info) { return std::string(info.param.name); });

// A megabyte of every byte value, sent without reading anything back, and then the line
// drops: whatever the ring held is dropped with it, and the call ends as a lost carrier.
TEST(RemoteCall, AFloodOfEveryByteValueThenADroppedLineEndsTheCall) {
    RemoteCall call(Wiring::ListenRaw, 0);
    Caller& c = call.caller;
    ASSERT_TRUE(c.waitFor(kPasswordPrompt));
    std::string flood;
    for (size_t i = 0; i < (1u << 20); i++) flood += (char)((i * 7919u) & 0xFF);
    bool stop = false;
    size_t sent = 0;
    std::thread sender([&] { sent = c.flood(flood, &stop); });
    usleep(1500 * 1000);
    __atomic_store_n(&stop, true, __ATOMIC_RELEASE);
    sender.join();
    c.dropLine();
    EXPECT_GT(sent, 1200u) << "the flood filled the ring";
    EXPECT_EQ(call.gate->waitExit(), 0);
    EXPECT_THAT(call.gate->localScreen(), HasSubstr("Lost Carrier!"));
}

}  // namespace
