// The `tolvek-console` client's attachment, driven from the node's end of a socket pair. The
// terminal side is the node's own tty console, tested with it.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/console/socket_console_protocol.h"
#include "tools/tolvek-console/attachment.h"

using namespace consolewire;

namespace {

// Runs the console client's attachment against a socket pair whose other end plays the node. A
// test writes protocol frames into the node's end, lets runAttachment work until a detach key, a
// notice or a closed stream ends it, then checks the result, what the scripted terminal was shown
// and which key frames came back. Bytes are mostly queued before the attachment starts, so no
// second thread is needed; a hook in the terminal's service call sends the one frame that must
// arrive midway.
const uint8_t SCAN_F8 = 0x42, SCAN_F10 = 0x44;

// A terminal that records what it is shown and types a fixed list of keys, one per service.
class ScriptedTerminal : public ConsoleBackend {
public:
    // Keys leave from the front as they are taken, so what remains afterwards is what the client
    // never asked for.
    std::vector<KeyStroke> toType;
    std::string lastRow0;
    int presents = 0, tones = 0, services = 0;
    std::function<void()> onService;
    void present(const ScreenImage& screen) override {
        presents++;
        lastRow0.clear();
        // A cell is a character byte followed by a colour byte, so column c has its character at c
        // * 2.
        for (int c = 0; c < SCREEN_COLUMNS; c++) lastRow0 += static_cast<char>(screen.cells[c * 2]);
    }
    bool takeKey(KeyStroke* key) override {
        // No key is given out before the first screen. Otherwise a scripted detach could end the
        // attachment before the node's screen had been shown.
        if (presents == 0 || toType.empty()) return false;
        *key = toType.front();
        toType.erase(toType.begin());
        return true;
    }
    void tone(unsigned, bool) override { tones++; }
    void shutdown(const ScreenImage&) override {}
    void addWaits(WaitSet&) override {}
    void service(int64_t) override {
        if (onService) onService();
    }
    // No deadline of its own, so this terminal never asks to be woken at a certain time.
    int64_t nextDeadline() override { return INT64_MAX; }
};

class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
    void TearDown() override {
        close(fds[0]);
        // A test that closes the node's end itself sets it to -1, which keeps the descriptor from
        // being closed twice.
        if (fds[1] >= 0) close(fds[1]);
    }
    void nodeSends(const std::vector<uint8_t>& bytes) {
        // Nothing reads the other end while this runs before attach(), so the bytes have to fit in
        // the socket's buffer.
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    AttachmentResult attach() { return runAttachment(fds[0], terminal, &stop); }
    std::vector<uint8_t> helloAndScreen(const char* row0) {
        ScreenState screen;
        clearScreenState(&screen);
        for (int i = 0; row0[i]; i++) screen.cells[i * 2] = static_cast<uint8_t>(row0[i]);
        std::vector<uint8_t> out;
        // The hello has to lead: a stream that opens with a screen ends as ATTACHMENT_LOST.
        appendHello(out);
        appendSnapshot(out, screen);
        return out;
    }
    int fds[2];
    ScriptedTerminal terminal;
    volatile bool stop = false;
};

TEST_F(AttachmentTest, KeysTypedGoUpAsKeyFramesUntilCtrlRightBracketDetaches) {
    nodeSends(helloAndScreen("Node 1: John Doe"));
    // F8 stands behind the detach character to show that later keys stay in the terminal; neither
    // of the two appears among the expected frames.
    terminal.toType = {
        {SCAN_F10, 0, false}, {0, 'h', false}, {0, DETACH_CHARACTER, false}, {SCAN_F8, 0, false}};

    AttachmentResult result = attach();

    EXPECT_EQ(result.end, ATTACHMENT_DETACHED);
    EXPECT_EQ(terminal.lastRow0.substr(0, 16), "Node 1: John Doe");
    uint8_t got[64];
    // Without waiting, a missing frame gives a failed comparison instead of a test that hangs. A
    // result of -1 counts as no bytes.
    ssize_t length = recv(fds[1], got, sizeof got, MSG_DONTWAIT);
    std::vector<uint8_t> expected;
    appendKey(expected, KeyStroke{SCAN_F10, 0, false});
    appendKey(expected, KeyStroke{0, 'h', false});
    EXPECT_EQ(std::vector<uint8_t>(got, got + (length > 0 ? length : 0)), expected);
}

// Empty on purpose: the default action of SIGALRM would kill the test process, while a handler
// merely interrupts a blocked call.
void noteAlarm(int) {}

// A node that takes no keys (its program is not reading them) lets the socket fill up; the
// client holds the rest back in the terminal instead of blocking in the send, so the node's
// screen and its end still come through, and every key taken went up.
TEST_F(AttachmentTest, KeysTheNodeDoesNotTakeWaitWhileItsScreenStillComesThrough) {
    nodeSends(helloAndScreen("Node 1: John Doe"));
    const size_t typed = 5000;  // far more than the socket holds
    terminal.toType.assign(typed, KeyStroke{0, 'k', false});
    std::vector<uint8_t> ended;
    appendNotice(ended, FRAME_ENDED, "The session has ended.");
    terminal.onService = [&] {
        // The end is sent at the third service call, when the client is already in its loop and
        // has keys to send.
        if (++terminal.services == 3) nodeSends(ended);
    };
    struct sigaction bound, previous;
    memset(&bound, 0, sizeof bound);
    bound.sa_handler = noteAlarm;  // no SA_RESTART: a send still blocked by then fails
    sigaction(SIGALRM, &bound, &previous);
    alarm(5);

    AttachmentResult result = attach();

    alarm(0);
    sigaction(SIGALRM, &previous, nullptr);
    EXPECT_EQ(result.end, ATTACHMENT_ENDED) << result.notice;
    size_t sent = 0;
    uint8_t got[4096];
    for (ssize_t n; (n = recv(fds[1], got, sizeof got, MSG_DONTWAIT)) > 0;) sent += size_t(n);
    std::vector<uint8_t> frame;
    // One key is encoded to learn the size of its frame, which turns the number of keys taken into
    // bytes.
    appendKey(frame, KeyStroke{0, 'k', false});
    // Every key taken from the terminal went up but the one still waiting for room.
    size_t takenBytes = (typed - terminal.toType.size()) * frame.size();
    EXPECT_GT(sent, 0u);
    EXPECT_LE(sent, takenBytes);
    // At most one frame may be missing. With 1000 keys taken, the node must have received between
    // 999 and 1000 frames' worth of bytes.
    EXPECT_GE(sent + frame.size(), takenBytes) << "keys taken from the terminal were not sent";
}

TEST_F(AttachmentTest, HowAnAttachmentEnds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        AttachmentEnd end;
        const char* notice;
    };
    std::vector<uint8_t> refused, ended, tooBig, diffFirst, badDiff;
    appendHello(refused);
    // The escape byte would let the node's text control the user's terminal. It is dropped and the
    // harmless rest, "[2J", stays in the notice.
    appendNotice(refused, FRAME_REFUSED, "Another console is attached.\x1b[2J");
    ended = helloAndScreen("Lost Carrier!");
    appendNotice(ended, FRAME_ENDED, "The session has ended.");
    appendHello(tooBig);
    // Just a header, whose two length bytes announce 65535 bytes; the client has to give up on the
    // length without waiting for a body.
    tooBig.insert(tooBig.end(), {FRAME_DIFF, 0xFF, 0xFF});
    const uint8_t cursor[] = {0, 0, 1};
    appendFrame(diffFirst, FRAME_DIFF, cursor, sizeof cursor);
    appendHello(badDiff);
    // Three cursor bytes, then a run placed on row 30, beyond the screen.
    const uint8_t offScreen[] = {0, 0, 1, 30, 0, 1, 'x', 7};
    appendFrame(badDiff, FRAME_DIFF, offScreen, sizeof offScreen);
    const Case cases[] = {
        {"refused, its notice cleaned of control bytes", refused, ATTACHMENT_REFUSED,
         "Another console is attached.[2J"},
        {"the program ended", ended, ATTACHMENT_ENDED, "The session has ended."},
        {"a frame beyond the bound", tooBig, ATTACHMENT_LOST, nullptr},
        {"a screen before the hello", diffFirst, ATTACHMENT_LOST, nullptr},
        {"a run off the screen", badDiff, ATTACHMENT_LOST, nullptr},
        {"the node closes", {}, ATTACHMENT_LOST, nullptr},
    };
    for (const Case& c : cases) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        // An empty write returns 0 and would fail the assertion, so the case where the node just
        // closes skips it.
        if (!c.bytes.empty()) {
            ASSERT_GT(write(pair[1], c.bytes.data(), c.bytes.size()), 0);
        }
        // Bytes already written stay readable after the close and are followed by end of stream,
        // so no case can wait forever.
        close(pair[1]);
        AttachmentResult result = runAttachment(pair[0], terminal, &stop);
        close(pair[0]);
        EXPECT_EQ(result.end, c.end) << c.what;
        if (c.notice) {
            EXPECT_EQ(result.notice, c.notice) << c.what;
        }
    }
    // The terminal is shared by the cases. This row came from the second one, so the broken
    // streams after it put nothing else on the screen.
    EXPECT_EQ(terminal.lastRow0.substr(0, 13), "Lost Carrier!");
}

// The client asks before it takes the terminal over; the question takes nothing away from
// the attachment that follows.
TEST_F(AttachmentTest, ARefusalIsSeenBeforeTheTerminalIsTakenAndTheStreamIsLeftWhole) {
    std::vector<uint8_t> refused;
    appendHello(refused);
    appendNotice(refused, FRAME_REFUSED, "Another console is attached.");
    std::vector<uint8_t> welcomed = helloAndScreen("Node 1: John Doe");
    struct Case {
        const std::vector<uint8_t>& bytes;
        bool refused;
        AttachmentEnd end;
    };
    // The welcomed stream has no closing notice, so it ends as lost when the node's end is found
    // closed.
    const Case cases[] = {{refused, true, ATTACHMENT_REFUSED}, {welcomed, false, ATTACHMENT_LOST}};
    for (const Case& c : cases) {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        ASSERT_GT(write(pair[1], c.bytes.data(), c.bytes.size()), 0);
        close(pair[1]);
        std::string notice;
        EXPECT_EQ(refusedAtOnce(pair[0], &notice), c.refused);
        // Reads the same socket again. Had the question consumed the hello or the notice, the
        // refused case could not end as ATTACHMENT_REFUSED here.
        AttachmentResult result = runAttachment(pair[0], terminal, &stop);
        close(pair[0]);
        EXPECT_EQ(result.end, c.end);
        if (c.refused) {
            EXPECT_EQ(notice, "Another console is attached.");
        }
    }
    EXPECT_EQ(terminal.lastRow0.substr(0, 16), "Node 1: John Doe");
}

TEST_F(AttachmentTest, TheNodesLastScreenIsHandedBackToBeLeftOnTheTerminal) {
    std::vector<uint8_t> ended = helloAndScreen("Returning to My Little BBS.");
    appendNotice(ended, FRAME_ENDED, "The session has ended.");
    nodeSends(ended);
    close(fds[1]);
    fds[1] = -1;

    AttachmentResult result = attach();

    EXPECT_EQ(result.end, ATTACHMENT_ENDED);
    // 54 bytes are 27 cells, the length of the text; the loop steps by two to skip the colours.
    std::string row0(reinterpret_cast<const char*>(result.screen.cells), 54);
    std::string characters;
    for (size_t i = 0; i < row0.size(); i += 2) characters += row0[i];
    EXPECT_EQ(characters, "Returning to My Little BBS.");
}

}  // namespace
