// The socket console of a headless node, driven as the machine drives it, with a bare client
// on the other end of the socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/host/console/console_socket_address.h"
#include "tests/unit/platform/host/console/console_client.h"

using namespace consolewire;

namespace {

// Function and arrow keys carry no character, so the tests give them character 0 and tell them
// apart by scan code alone.
const uint8_t SCAN_F8 = 0x42, SCAN_F10 = 0x44, SCAN_UP = 0x48, SCAN_A = 0x1E;

// Each test gets a private directory and a socket path in it. SetUp does not open the console, so
// a test can first put something else at the path, as the dead socket and plain file tests do, or
// open it with its own error check.
class SocketConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so this has to be a writable
        // array, and dir may be copied from it only after the call succeeds.
        char pattern[] = "/tmp/tolvek-console-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/node1.sock";
    }
    void TearDown() override {
        // The console goes first, while its socket file still exists. The unlink then clears
        // whatever a test left at the path, and fails harmlessly if nothing is there; rmdir needs
        // the directory empty, so it comes last.
        console.reset();
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
    void openConsole() {
        std::string error;
        console = SocketConsole::open(path, &error);
        ASSERT_TRUE(console) << error;
    }
    // Sends count digit keys, 0 to 9 over and over.
    static void typeDigits(ConsoleClient& client, int count) {
        // The digit follows from the key's position: key 12 (from 0) is '2'. takeDigits uses the
        // same rule to check order.
        for (int i = 0; i < count; i++)
            client.sendKey(KeyStroke{0, static_cast<uint8_t>('0' + i % 10), false});
    }
    // Takes the digit keys as the program would, a pump at a time, for at most `rounds`
    // pumps or until count have come; how many came, each checked in its order.
    int takeDigits(int count, int rounds) {
        int taken = 0;
        // The limit on rounds turns lost keys into a short count instead of an endless loop.
        for (int round = 0; round < rounds && taken < count; round++) {
            pump(*console);
            KeyStroke key;
            // Emptying the queue each round makes room for the next pump to read more from the
            // socket. This loop does not stop at count, so surplus keys would show up in the
            // result.
            while (console->takeKey(&key)) {
                // The expected digit depends on how many came before, so one dropped or doubled
                // key makes the checks after it fail too.
                EXPECT_EQ(key.character, '0' + taken % 10);
                taken++;
            }
        }
        return taken;
    }
    std::string dir, path;
    std::unique_ptr<SocketConsole> console;
};

TEST_F(SocketConsoleTest, ClientAttachingSeesTheScreenAsItStandsAndTheCursor) {
    openConsole();
    PresentedScreen screen;
    screen.write(3, 10, "Please enter password: ");
    console->present(screen.image());

    // The client connects after present, so what it sees has to come from the screen the console
    // kept.
    ConsoleClient client(*console, path);
    ASSERT_TRUE(client.connected());
    ASSERT_EQ(client.nextFrame().type, FRAME_HELLO);
    ASSERT_EQ(client.nextFrame().type, FRAME_SNAPSHOT);
    EXPECT_EQ(client.row(3).substr(10, 23), "Please enter password: ");
    // A cell is a character byte followed by its colour byte: row 3, column 10 is cell 250, so its
    // colour is at byte 501.
    EXPECT_EQ(client.screen().cells[(3 * SCREEN_COLUMNS + 10) * 2 + 1], YELLOW_ON_BLACK);
    EXPECT_EQ(client.screen().cursorRow, 3);
    // The prompt is 23 characters long and starts at column 10, which leaves the cursor at 33.
    EXPECT_EQ(client.screen().cursorColumn, 33);
    EXPECT_TRUE(console->attached());
}

TEST_F(SocketConsoleTest, LaterOutputArrivesAsASmallDiffThatRebuildsTheSameScreen) {
    openConsole();
    PresentedScreen screen;
    screen.write(0, 0, "Welcome");
    console->present(screen.image());
    ConsoleClient client(*console, path);
    // The snapshot must be taken in before the screen changes, or the next frame would not be the
    // diff under test.
    ASSERT_TRUE(client.waitFor(FRAME_SNAPSHOT));

    screen.write(1, 0, "......");
    screen.write(24, 70, "12:01");
    console->present(screen.image());
    Frame frame = client.nextFrame();

    ASSERT_EQ(frame.type, FRAME_DIFF);
    // Eleven characters changed, while all the cells together take 80 * 25 * 2 = 4000 bytes; the
    // bound fails if the whole screen is sent again.
    EXPECT_LT(frame.length, 50u);
    EXPECT_FALSE(client.sawMalformed());
    // Comparing every cell also catches a diff that disturbs cells it should have left alone.
    EXPECT_EQ(memcmp(client.screen().cells, screen.cells, SCREEN_CELL_BYTES), 0);
    EXPECT_EQ(client.screen().cursorColumn, 75);
}

TEST_F(SocketConsoleTest, OperatorKeysFromTheClientReachTheKeyboardInOrder) {
    openConsole();
    ConsoleClient client(*console, path);
    ASSERT_TRUE(client.waitFor(FRAME_SNAPSHOT));

    // The mix covers keys with a scan code only, one with a character too, and a Ctrl-Break, which
    // has neither and is known by its flag alone.
    const KeyStroke typed[] = {{SCAN_F10, 0, false},
                               {SCAN_A, 'a', false},
                               {SCAN_UP, 0, false},
                               {0, 0, true},
                               {SCAN_F8, 0, false}};
    for (const KeyStroke& key : typed) client.sendKey(key);
    pump(*console, 3);

    for (const KeyStroke& expected : typed) {
        KeyStroke key;
        ASSERT_TRUE(console->takeKey(&key));
        EXPECT_EQ(key.scan, expected.scan);
        EXPECT_EQ(key.character, expected.character);
        EXPECT_EQ(key.ctrlBreak, expected.ctrlBreak);
    }
    KeyStroke none;
    // The queue must now be empty: no key was doubled or made up.
    EXPECT_FALSE(console->takeKey(&none));
}

// A paste longer than the key queue stalls in the socket instead of being dropped.
TEST_F(SocketConsoleTest, AKeyFloodIsHeldBackNotLost) {
    openConsole();
    ConsoleClient client(*console, path);
    ASSERT_TRUE(client.waitFor(FRAME_SNAPSHOT));
    const int flood = 300;
    typeDigits(client, flood);
    EXPECT_EQ(takeDigits(flood, 100), flood);
    EXPECT_TRUE(console->attached());
}

// A client that leaves while its keys wait for the program does not wake the idle wait
// (its closed socket would be ready at once, and nothing would read it); its keys are kept,
// and the detach is seen once there is room to read again.
TEST_F(SocketConsoleTest, AClientLeavingWhileItsKeysWaitCostsTheIdleWaitNothing) {
    openConsole();
    ConsoleClient client(*console, path);
    ASSERT_TRUE(client.waitFor(FRAME_SNAPSHOT));
    const int typed = 100;  // more than the key queue holds
    typeDigits(client, typed);
    // No key is taken during these pumps, so the queue fills and the rest has to wait behind it
    // before the client hangs up.
    pump(*console, 3);
    client.hangUp();

    WaitSet waits;
    console->addWaits(waits);
    // poll returns 0 only if no descriptor became ready in the 100 ms, so neither the listening
    // socket nor the closed client may be reported.
    EXPECT_EQ(poll(waits.descriptors(), waits.count(), 100), 0)
        << "the idle wait would wake at once";

    EXPECT_EQ(takeDigits(typed, 10), typed);
    // This must follow takeDigits: taking the keys is what lets the console read on to the end of
    // the stream and notice that the client has gone.
    EXPECT_FALSE(console->attached());
}

TEST_F(SocketConsoleTest, DetachingLeavesTheNodeRunningAndReattachingShowsTheLatestScreen) {
    openConsole();
    PresentedScreen screen;
    {
        // The inner scope ends this client's life, and the pumps after it let the console see the
        // hang-up.
        ConsoleClient first(*console, path);
        ASSERT_TRUE(first.waitFor(FRAME_SNAPSHOT));
    }
    pump(*console, 2);
    EXPECT_FALSE(console->attached());

    screen.write(5, 0, "Returning to the BBS.");
    // Nobody is attached at this point, so the console has to keep this picture for the client
    // that comes next.
    console->present(screen.image());
    pump(*console, 2);

    ConsoleClient second(*console, path);
    ASSERT_TRUE(second.waitFor(FRAME_SNAPSHOT));
    EXPECT_EQ(second.row(5).substr(0, 21), "Returning to the BBS.");
    EXPECT_TRUE(console->attached());
}

TEST_F(SocketConsoleTest, WithNobodyAttachedTheConsoleIsHeadless) {
    openConsole();
    PresentedScreen screen;
    screen.write(0, 0, "x");
    console->present(screen.image());
    pump(*console, 2);

    KeyStroke key;
    EXPECT_FALSE(console->takeKey(&key));
    // INT64_MAX stands for no deadline: an unattended console never cuts the machine's idle wait
    // short.
    EXPECT_EQ(console->nextDeadline(), INT64_MAX);
    WaitSet waits;
    console->addWaits(waits);
    ASSERT_EQ(waits.count(), 1u);  // only the listening socket
    EXPECT_EQ(waits.descriptors()[0].events, POLLIN);
}

TEST_F(SocketConsoleTest, ASecondClientIsRefusedWithANoticeAndTheFirstKeepsItsSession) {
    openConsole();
    ConsoleClient first(*console, path);
    ASSERT_TRUE(first.waitFor(FRAME_SNAPSHOT));

    ConsoleClient second(*console, path);
    ASSERT_TRUE(second.waitFor(FRAME_REFUSED));
    // The text is compared because another user's client gets the same frame type with a different
    // notice.
    EXPECT_EQ(second.lastText(), SocketConsole::kBusyNotice);
    EXPECT_EQ(second.nextFrame().type, 0);  // and closed

    first.sendKey(KeyStroke{SCAN_F10, 0, false});
    KeyStroke key;
    ASSERT_TRUE(console->takeKey(&key));
    EXPECT_EQ(key.scan, SCAN_F10);
}

TEST_F(SocketConsoleTest, TheSocketFileIsForItsOwnerOnly) {
    openConsole();
    struct stat info;
    // lstat looks at the path itself, so a symbolic link to a socket would not pass.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The child connects as the nobody user; its exit status says what it met.
enum ChildOutcome {
    CHILD_DENIED_BY_MODE = 10,
    CHILD_GOT_REFUSAL = 11,
    CHILD_GOT_SCREEN = 12,
    CHILD_OTHER = 13
};

// Call this only in a forked child, since the process cannot get its old identity back. It reads
// frames until one settles the outcome.
int connectAsNobody(const std::string& path) {
    passwd* nobody = getpwnam("nobody");
    // The group has to change first: once the user is no longer root, setgid would be refused.
    if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return CHILD_OTHER;
    // If recv blocks for good, the alarm's signal ends the child, and the parent then reports -1.
    alarm(10);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    consoleSocketAddress(path, &address);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return errno == EACCES ? CHILD_DENIED_BY_MODE : CHILD_OTHER;
    }
    FrameReader reader(MAX_DOWN_PAYLOAD);
    uint8_t bytes[HEADER_BYTES + MAX_DOWN_PAYLOAD];
    for (;;) {
        // Asking for no more than reader.room() keeps the bytes within what the reader can take
        // in; a frame may need several rounds to complete.
        ssize_t got = recv(fd, bytes, reader.room(), 0);
        if (got <= 0) return CHILD_OTHER;
        reader.feed(bytes, static_cast<size_t>(got));
        if (!reader.frameReady()) continue;
        Frame frame = reader.frame();
        // The notice must match as well, so a refusal because the console is busy does not count
        // as one for being another user.
        if (frame.type == FRAME_REFUSED &&
            std::string(reinterpret_cast<const char*>(frame.payload), frame.length) ==
                SocketConsole::kOtherUserNotice) {
            return CHILD_GOT_REFUSAL;
        }
        if (frame.type == FRAME_SNAPSHOT) return CHILD_GOT_SCREEN;
        // Other frames, such as the hello that comes before a snapshot, are stepped over.
        reader.next();
    }
}

// Parent and console share one thread, so the parent must keep pumping while it polls for the
// child; a blocking waitpid would leave the child waiting for an answer that nobody sends.
int runNobodyChild(SocketConsole& console, const std::string& path) {
    pid_t child = fork();
    // _exit skips the exit handlers and buffered output that the child inherited from the test
    // program.
    if (child == 0) _exit(connectAsNobody(path));
    int status = 0;
    for (int round = 0; round < 2000; round++) {
        pump(console);
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(5000);
    }
    // After at least ten seconds of sleeping the child is killed, then waited for so that no
    // zombie remains.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

TEST_F(SocketConsoleTest, AnotherUserCannotAttachEvenWhenTheFileModeWouldLetThemConnect) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
    // mkdtemp makes the directory 0700. Others need search permission on it, or the first child
    // would be stopped by the directory and the socket's own mode would go untested.
    ASSERT_EQ(chmod(dir.c_str(), 0711), 0);
    openConsole();

    EXPECT_EQ(runNobodyChild(*console, path), CHILD_DENIED_BY_MODE);

    // With the mode opened up the connect succeeds, so the refusal has to come from the console's
    // own check of who is calling.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    EXPECT_EQ(runNobodyChild(*console, path), CHILD_GOT_REFUSAL);
    EXPECT_FALSE(console->attached());
}

// What a node that crashed leaves behind: a socket file nobody listens on.
void leaveDeadSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address;
    ASSERT_TRUE(consoleSocketAddress(path, &address));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing a bound socket leaves its file in place, and without a listen a later connect to it
    // is refused.
    close(fd);
}

TEST_F(SocketConsoleTest, AStaleSocketLeftByACrashedNodeIsReplaced) {
    leaveDeadSocket(path);
    openConsole();
    // Attaching a client shows that the path now leads to the new console, which a successful open
    // alone would not prove.
    ConsoleClient client(*console, path);
    EXPECT_TRUE(client.waitFor(FRAME_SNAPSHOT));
}

TEST_F(SocketConsoleTest, AFileThatIsNotASocketIsNeverRemoved) {
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "notes", 5), 5);
    close(fd);

    std::string error;
    EXPECT_FALSE(SocketConsole::open(path, &error));
    EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The size shows that the five bytes written above are still there, so the file was not
    // truncated or made anew.
    EXPECT_EQ(info.st_size, 5);
}

TEST_F(SocketConsoleTest, ASecondNodeOnALiveSocketFailsAndTheFirstKeepsServing) {
    openConsole();
    std::string error;
    EXPECT_FALSE(SocketConsole::open(path, &error));
    EXPECT_NE(error.find("another node"), std::string::npos) << error;

    pump(*console);  // the probe's connection comes and goes
    ConsoleClient client(*console, path);
    EXPECT_TRUE(client.waitFor(FRAME_SNAPSHOT));
}

TEST_F(SocketConsoleTest, ShutdownSendsTheFinalScreenThenTheEndAndRemovesTheSocket) {
    openConsole();
    ConsoleClient client(*console, path);
    ASSERT_TRUE(client.waitFor(FRAME_SNAPSHOT));

    PresentedScreen last;
    last.write(10, 0, "Lost Carrier!");
    // There is no pump between the snapshot and this call, so shutdown itself has to send the last
    // picture.
    console->shutdown(last.image());
    console->shutdown(last.image());  // a second call changes nothing

    ASSERT_TRUE(client.waitFor(FRAME_ENDED));
    EXPECT_EQ(client.row(10).substr(0, 13), "Lost Carrier!");
    // Type 0 is what nextFrame gives once the connection has closed, so nothing follows the end
    // frame.
    EXPECT_EQ(client.nextFrame().type, 0);
    struct stat info;
    EXPECT_NE(lstat(path.c_str(), &info), 0);
}

// What a client may send: a key frame exactly; anything else ends its attachment.
// Only the client that broke the protocol goes: the next one is served as the first was.
TEST_F(SocketConsoleTest, AClientSendingAnythingButKeyFramesIsDroppedAndTheNextIsServed) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A frame starts with its type and a two-byte length, low byte first: 0x88, 0x13 announces
    // 5000 bytes. A valid key frame has length 3, for scan code, character and flags.
    const Case cases[] = {
        {"a frame announced longer than any key", {FRAME_KEY, 0x88, 0x13}},
        {"a key frame of the wrong length", {FRAME_KEY, 2, 0, SCAN_F10, 0}},
        {"a key with unknown flags", {FRAME_KEY, 3, 0, SCAN_F10, 0, 0x80}},
        {"a screen frame sent up", {FRAME_DIFF, 3, 0, 0, 0, 1}},
        {"terminal bytes, not frames", {'\x1b', '[', 'A'}},
    };
    openConsole();
    // One console serves all the cases in turn, so anything a bad client leaves behind would spoil
    // the checks that follow.
    for (const Case& c : cases) {
        ConsoleClient client(*console, path);
        ASSERT_TRUE(client.waitFor(FRAME_SNAPSHOT)) << c.what;
        client.sendRaw(c.bytes);
        pump(*console, 2);
        EXPECT_FALSE(console->attached()) << c.what;
        KeyStroke key;
        // No part of the bad bytes may reach the program as a key.
        EXPECT_FALSE(console->takeKey(&key)) << c.what;

        // The dropped client's object still exists here, so the console must have freed the place
        // by itself.
        ConsoleClient next(*console, path);
        ASSERT_TRUE(next.waitFor(FRAME_SNAPSHOT)) << c.what;
        next.sendKey({SCAN_F10, 0, false});
        pump(*console, 2);
        EXPECT_TRUE(console->attached()) << "the client after " << c.what;
        ASSERT_TRUE(console->takeKey(&key)) << "the client after " << c.what;
        EXPECT_EQ(key.scan, SCAN_F10);
    }
}

TEST_F(SocketConsoleTest, APathTooLongForASocketIsAClearStartUpError) {
    std::string error;
    // The last part alone is 120 characters, more than the 108 bytes Linux has for a socket path,
    // so the length of the temporary directory's name does not matter.
    EXPECT_FALSE(SocketConsole::open(dir + "/" + std::string(120, 'n'), &error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

}  // namespace
