// The utf8 line option on a socket: code page 437 out as UTF-8, UTF-8 in as code page 437,
// what the code page lacks and what is broken dropped whole.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/host/console/cp437.h"
#include "platform/host/line/descriptor_line.h"
#include "platform/host/line/telnet_line.h"
#include "platform/host/line/utf8_line.h"
#include "tests/unit/platform/host/line/line_rig.h"

namespace {

// The line on one end of a socket pair; the caller's terminal on the other.
struct Utf8Socket {
    int sv[2] = {-1, -1};
    std::unique_ptr<Utf8Line> line;

    Utf8Socket() {
        socketpair(AF_UNIX, SOCK_STREAM, 0, sv);
        line = std::make_unique<Utf8Line>(std::make_unique<DescriptorLine>(sv[0], sv[0], true));
    }
    ~Utf8Socket() { close(sv[1]); }

    // What the program reads after the caller typed each chunk in turn.
    std::string typed(const std::vector<std::string>& chunks) {
        std::string got;
        for (const std::string& chunk : chunks) {
            peerWrite(sv[1], chunk);
            usleep(1000);
            line->readInput();
            uint8_t buffer[4096];
            size_t n;
            while ((n = line->takeInput(buffer, sizeof buffer)) > 0)
                got.append(reinterpret_cast<char*>(buffer), n);
        }
        return got;
    }
    // What the caller's end holds once the line has written all of it: finish() returns
    // when the last byte is in the socket, so nothing more is waited for.
    std::string sent(const std::string& bytes) {
        line->send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        line->finish(1000);
        std::string got;
        char buffer[4096];
        ssize_t n;
        while ((n = recv(sv[1], buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            got.append(buffer, size_t(n));
        return got;
    }
};

struct TypedCase {
    const char* name;
    std::vector<std::string> chunks;
    std::string arrives;
};

TEST(Utf8Line, TypedUtf8ArrivesAsCodePage437AndTheRestIsDroppedWhole) {
    const TypedCase cases[] = {
        {"ascii and escape sequences", {"abc\x1b[A\r\x7f"}, "abc\x1b[A\r\x7f"},
        {"two-byte character", {"caf\xC3\xA9"}, "caf\x82"},
        {"three-byte block", {"\xE2\x96\x88\xE2\x95\x94"}, "\xDB\xC9"},
        {"split across reads", {"\xE2", "\x96", "\x88!"}, "\xDB!"},
        {"not in the code page",
         {"a\xE2\x82\xAC"
          "b"},
         "ab"},
        {"four bytes, no such character",
         {"a\xF0\x9F\x98\x80"
          "b"},
         "ab"},
        {"a control code's symbol",
         {"a\xE2\x98\xBA"
          "b"},
         "ab"},
        {"cut short by ascii",
         {"a\xE2\x96"
          "b"},
         "ab"},
        {"cut short by a new sequence", {"\xE2\xC3\xA9"}, "\x82"},
        {"stray continuation bytes", {"\xA9x\x80\xBFy"}, "xy"},
        {"overlong forms", {"\xC0\xAF\xE0\x80\xAFz"}, "z"},
        {"bytes that start nothing", {"\xF8\xFF\xFEq"}, "q"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Utf8Socket s;
        EXPECT_EQ(c.arrives, s.typed(c.chunks));
    }
}

TEST(Utf8Line, ProgramBytesGoOutAsUtf8WithAsciiAndEscapesUnchanged) {
    Utf8Socket s;
    EXPECT_EQ("\x1b[1;36m\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 caf\xC3\xA9\r\n\xC2\xA0",
              s.sent("\x1b[1;36m\xC9\xCD\xBB caf\x82\r\n\xFF"));
}

// Every high byte goes out as the console's character and comes back as itself.
TEST(Utf8Line, EveryHighByteRoundTripsThroughTheConsolesTable) {
    for (int b = 0x80; b <= 0xFF; b++) {
        SCOPED_TRACE(b);
        Utf8Socket s;
        std::string expected;
        cp437::appendUtf8(expected, cp437::toUnicode(uint8_t(b)));
        std::string out = s.sent(std::string(1, char(b)));
        EXPECT_EQ(expected, out);
        EXPECT_EQ(std::string(1, char(b)), s.typed({out}));
    }
}

// Room is counted in whole characters: a full queue never takes half of one.
TEST(Utf8Line, SendRoomLeavesSpaceForTheLongestCharacter) {
    Utf8Socket s;
    const size_t limit = DescriptorLine::kOutputLimit, longest = Utf8Line::kMaxEncoded;
    size_t room = s.line->sendRoom();
    EXPECT_EQ(limit / longest, room);
    std::string blocks(room, '\xDB');
    s.line->send(reinterpret_cast<const uint8_t*>(blocks.data()), blocks.size());
    EXPECT_LE(s.line->outputQueued(), limit);
}

// Over telnet the UTF-8 bytes are data: CP437 0xFF is no IAC, and a caller's UTF-8 comes
// through the telnet decoding whole.
TEST(Utf8Line, WorksInFrontOfTelnet) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    Utf8Line line(
        std::make_unique<TelnetLine>(std::make_unique<DescriptorLine>(sv[0], sv[0], true)));
    const uint8_t full = 0xFF;
    line.send(&full, 1);
    line.finish(1000);
    std::string wire = peerRead(sv[1], 4096, 100);
    EXPECT_NE(std::string::npos, wire.find("\xC2\xA0"));
    EXPECT_EQ(std::string::npos, wire.find("\xFF\xFF"));
    peerWrite(sv[1], "\xC3\xA9\r\n");
    usleep(1000);
    line.readInput();
    uint8_t got[8];
    size_t n = line.takeInput(got, sizeof got);
    EXPECT_EQ("\x82\r", std::string(reinterpret_cast<char*>(got), n));
    close(sv[1]);
}

}  // namespace
