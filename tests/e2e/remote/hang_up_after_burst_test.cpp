// A caller who sends a burst and hangs up, on the finished binary over loopback (raw and
// telnet): in every phase of the call, whatever he sent goes with the carrier, and the call
// ends as soon as a hang-up at an idle prompt would end it. He closes his connection as a
// telnet client does that has read all it was sent. The drop file names 57600, a
// rate the driver has no divisor for, as ENiGMA's does. The bound is a guard, not a timing:
// before, 200,000 bytes kept the node for many minutes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/host/console/bios_keys.h"
#include "tests/support/e2e/monotonic_seconds.h"
#include "tests/support/e2e/node_console.h"
#include "tests/support/e2e/remote_call.h"

namespace {

enum class Phase { Prompt, More, TextFlowing, Chat, Shell, ProceedPause };

struct BurstCase {
    Phase phase;
    size_t bytes;
    bool telnet;
};

const char* phaseName(Phase p) {
    switch (p) {
    case Phase::Prompt: return "Prompt";
    case Phase::More: return "More";
    case Phase::TextFlowing: return "TextFlowing";
    case Phase::Chat: return "Chat";
    case Phase::Shell: return "Shell";
    case Phase::ProceedPause: return "ProceedPause";
    }
    return "?";
}

const double kShellSeconds = 1.5;
// How long the program waits on its own in the phase after a hang-up: the shell runs on, the
// proceed pause (45 and 36 ticks) is not cut short.
double ownWaitSeconds(Phase p) {
    if (p == Phase::Shell) return kShellSeconds;
    if (p == Phase::ProceedPause) return 4.5;
    return 0;
}
// Beyond that, a hang-up at an idle prompt ends the call within well under a second.
const double kGuardSeconds = 4;

std::string numberedText(int lines) {
    std::string s;
    for (int i = 1; i <= lines; i++) s += "Line " + std::to_string(i) + " of the house rules.\r\n";
    return s;
}

class HangUpAfterBurst : public ::testing::TestWithParam<BurstCase> {
protected:
    void SetUp() override {
        Phase phase = GetParam().phase;
        ConfigFile config;
        config.mode(2);
        DropFile drop;
        drop.remote(2);
        drop.set(DropFile::CONNECT_RATE, "57600");
        drop.set(DropFile::PORT_RATE, "57600");
        bool paged = phase == Phase::More;
        drop.set(DropFile::PAGE_LENGTH, paged ? "3" : "0");
        std::string text = numberedText(phase == Phase::TextFlowing ? 20000 : paged ? 8 : 2);
        dir.writeGateFiles(config, drop, "NOTICE.TXT", text);
        dir.write("shell.sh", "#!/bin/sh\nsleep " + std::to_string(kShellSeconds) + "\n");
        chmod((dir.path() + "/shell.sh").c_str(), 0755);

        uint16_t port = freeLoopbackPort();
        std::string setting = "listen:127.0.0.1:" + std::to_string(port);
        if (GetParam().telnet) setting += ",telnet";
        std::map<std::string, std::string> env{{"TOLVEK_COM2", setting}};
        bool operatorKeys = phase == Phase::Chat || phase == Phase::Shell;
        if (operatorKeys) {
            env["TOLVEK_CONSOLE"] = "socket:" + dir.path() + "/node.sock";
            env["COMSPEC"] = dir.path() + "/shell.sh";
        }
        gate = std::make_unique<GateProcess>(dir, env);
        ASSERT_TRUE(caller.connectTo(port));
        if (operatorKeys) {
            console = std::make_unique<NodeConsole>(dir.path() + "/node.sock");
            for (int i = 0; i < 300 && !console->attached(); i++) {
                usleep(10000);
                console = std::make_unique<NodeConsole>(dir.path() + "/node.sock");
            }
            ASSERT_TRUE(console->attached());
        }
    }

    // Brings the call to the phase; the caller reads everything up to there.
    void reachPhase(Phase phase) {
        const char* prompt = "Please enter password: ";
        switch (phase) {
        case Phase::Prompt: ASSERT_TRUE(caller.waitFor(prompt)); break;
        case Phase::More: ASSERT_TRUE(caller.waitFor("MORE - ")); break;
        case Phase::TextFlowing:
            // The caller stops reading: the text waits on the line, as on a slow link.
            ASSERT_TRUE(caller.waitFor("Line 1 of"));
            break;
        case Phase::Chat:
            ASSERT_TRUE(caller.waitFor(prompt));
            console->press(KeyStroke{SCAN_F1 + 9, 0, false});
            ASSERT_TRUE(caller.waitFor("Hi, This Is "));
            break;
        case Phase::Shell:
            ASSERT_TRUE(caller.waitFor(prompt));
            console->press(KeyStroke{SCAN_F1 + 4, 0, false});
            ASSERT_TRUE(caller.waitFor("Has Exited To Dos"));
            break;
        case Phase::ProceedPause:
            ASSERT_TRUE(caller.waitFor(prompt));
            caller.type("sesame\r");
            ASSERT_TRUE(caller.waitFor("Welcome to the door."));
            break;
        }
    }

    GateDirectory dir;
    Caller caller{GetParam().telnet};
    std::unique_ptr<GateProcess> gate;
    std::unique_ptr<NodeConsole> console;
};

TEST_P(HangUpAfterBurst, EndsTheCallAsSoonAsAnIdleHangUp) {
    const BurstCase& c = GetParam();
    reachPhase(c.phase);
    if (HasFatalFailure()) return;
    size_t sent = caller.sendFor(std::string(c.bytes, 'x'), 3);
    // He closes the connection; his side reads on, so that nothing unread turns the close
    // into a reset, which the host would see at once whatever is queued.
    caller.closeSending();
    double hungUp = monotonicSeconds();
    double bound = ownWaitSeconds(c.phase) + kGuardSeconds;
    std::thread reader([&] { caller.readToEnd(bound + 1); });
    int status = gate->waitExit(bound);
    double took = monotonicSeconds() - hungUp;
    reader.join();
    RecordProperty("seconds_to_end", std::to_string(took));
    EXPECT_EQ(c.bytes, sent) << "the line took only part of the burst";
    // The proceed pause ends as it began, letting the caller on; every other phase ends as
    // a lost carrier does.
    EXPECT_EQ(c.phase == Phase::ProceedPause ? 157 : 0, status)
        << "still running " << took << " s after the hang-up (-1: killed at the bound)";
}

std::vector<BurstCase> cases() {
    std::vector<BurstCase> out;
    for (bool telnet : {false, true})
        for (Phase p : {Phase::Prompt, Phase::More, Phase::TextFlowing, Phase::Chat, Phase::Shell,
                        Phase::ProceedPause})
            // Nothing, more than the FIFO, more than the receive ring, a paste of 200 KB.
            for (size_t bytes : {size_t(0), size_t(20), size_t(2000), size_t(200000)})
                out.push_back({p, bytes, telnet});
    return out;
}

INSTANTIATE_TEST_SUITE_P(PhasesAndAmounts, HangUpAfterBurst, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<BurstCase>& info) {
                             const BurstCase& c = info.param;
                             return std::string(c.telnet ? "Telnet" : "Raw") + phaseName(c.phase) +
                                    std::to_string(c.bytes);
                         });

}  // namespace
