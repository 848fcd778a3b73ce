// The built-in telnet engine against libtelnet: the same byte streams through both, the
// same data and the same replies required. Streams are tables of negotiations and commands,
// fed whole, cut in two at every point and a byte at a time, and random streams from a fixed
// seed cut at random points. Then the built-in engine alone where the two are meant to
// differ: the queued requests of the Q method, and subnegotiations it only skips.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/host/line/builtin_telnet_engine.h"
#include "platform/host/line/telnet_engine.h"

namespace {

const uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
const uint8_t kBinary = 0, kEcho = 1, kSga = 3, kStatus = 5, kTtype = 24, kNaws = 31;
const uint8_t kCompress2 = 86;  // libtelnet inflates what follows its subnegotiation

struct Recorder : TelnetSink {
    std::string data, sent;
    void telnetData(const uint8_t* b, size_t n) override { data.append((const char*)b, n); }
    void telnetSend(const uint8_t* b, size_t n) override { sent.append((const char*)b, n); }
};

// The gate's own table, one that refuses everything, and one that takes everything.
struct EngineSetup {
    const char* name;
    std::vector<TelnetOption> options;
    bool gateNegotiations;  // the four requests a telnet line starts with
};
const EngineSetup kSetups[] = {
    {"gate", {{kEcho, true, false}, {kSga, true, true}, {kBinary, true, true}}, true},
    {"gate-quiet", {{kEcho, true, false}, {kSga, true, true}, {kBinary, true, true}}, false},
    {"refusing", {}, false},
    {"agreeing",
     {{kBinary, true, true}, {kEcho, true, true}, {kSga, true, true}, {kTtype, true, true}},
     true},
};

struct Outcome {
    std::string data, sent;
};

// Runs the stream through an engine in the pieces `cuts` marks (offsets, ascending).
Outcome run(TelnetEngineMaker make, const EngineSetup& setup, const std::string& stream,
            const std::vector<size_t>& cuts) {
    Recorder r;
    std::unique_ptr<TelnetEngine> engine = make(setup.options, r);
    if (setup.gateNegotiations) {
        engine->negotiate(TelnetVerb::Will, kEcho);
        engine->negotiate(TelnetVerb::Will, kSga);
        engine->negotiate(TelnetVerb::Will, kBinary);
        engine->negotiate(TelnetVerb::Do, kBinary);
    }
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    size_t from = 0;
    for (size_t cut : cuts) {
        engine->receive(bytes + from, cut - from);
        from = cut;
    }
    engine->receive(bytes + from, stream.size() - from);
    return {r.data, r.sent};
}

std::string hex(const std::string& s) {
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

// Both engines on one stream in one way of cutting it; a failure names all three.
void expectSame(const EngineSetup& setup, const std::string& stream,
                const std::vector<size_t>& cuts) {
    Outcome library = run(makeHostTelnetEngine, setup, stream, cuts);
    Outcome builtin = run(makeBuiltinTelnetEngine, setup, stream, cuts);
    std::string cutText;
    for (size_t c : cuts) cutText += std::to_string(c) + " ";
    SCOPED_TRACE(std::string(setup.name) + ": stream " + hex(stream) + "cut at " + cutText);
    EXPECT_EQ(hex(library.data), hex(builtin.data));
    EXPECT_EQ(hex(library.sent), hex(builtin.sent));
}

void expectSameCutEveryWay(const std::string& stream) {
    for (const EngineSetup& setup : kSetups) {
        expectSame(setup, stream, {});
        for (size_t cut = 1; cut < stream.size(); cut++) expectSame(setup, stream, {cut});
        std::vector<size_t> everyByte;
        for (size_t cut = 1; cut < stream.size(); cut++) everyByte.push_back(cut);
        expectSame(setup, stream, everyByte);
    }
}

std::string bytes(std::initializer_list<uint8_t> list) {
    return std::string(list.begin(), list.end());
}

TEST(TelnetEngines, EveryNegotiationAloneAndInPairs) {
    const uint8_t verbs[] = {WILL, WONT, DO, DONT};
    const uint8_t options[] = {kBinary, kEcho, kSga, kStatus, kTtype, kNaws, 255};
    for (uint8_t verb : verbs)
        for (uint8_t option : options) expectSameCutEveryWay(bytes({IAC, verb, option}));
    // Two in a row on one option, in every order: each state the first leaves, then the second.
    for (uint8_t option : {kBinary, kEcho, kSga, kTtype})
        for (uint8_t first : verbs)
            for (uint8_t second : verbs)
                expectSameCutEveryWay(
                    bytes({IAC, first, option, 'x', IAC, second, option, IAC, first, option}));
}

TEST(TelnetEngines, CommandsEscapesAndSubnegotiations) {
    const std::vector<std::string> streams = {
        "plain text, no commands",
        bytes({'a', IAC, IAC, 'b', IAC, IAC, IAC, IAC}),
        bytes({IAC, 241, 'a', IAC, 249, 'b', IAC, SE, 'c', IAC, 'A', 'd', IAC, 0, 'e'}),
        bytes({IAC, SB, kTtype, 1, IAC, SE, 'a'}),
        bytes({IAC, SB, kTtype, 0, 'v', 't', '1', '0', '0', IAC, SE, 'a'}),
        bytes({IAC, SB, kNaws, 0, 80, 0, 24, IAC, SE, 'a'}),
        bytes({IAC, SB, kNaws, 0, IAC, IAC, 0, 24, IAC, SE, 'a'}),
        bytes({IAC, SB, IAC, SE, 'a', IAC, SE, 'b'}),
        bytes({IAC, SB, SE, 'a', IAC, SE, 'b'}),
        bytes({IAC, SB, kTtype, 'a', IAC, 'B', 'c', 'd'}),
        bytes({IAC, SB, kTtype, 'a', IAC, WILL, kEcho, 'b'}),
        bytes({IAC, SB, kTtype, 'a', IAC, DO, kSga, 'b'}),
        bytes({IAC, SB, kTtype, 'a', IAC, SB, kNaws, 1, IAC, SE, 'b'}),
        bytes({IAC, SB, 39, 0, 0, 'U', 'S', 'E', 'R', IAC, SE, 'a'}),
        bytes({IAC, SB, 70, 1, 'N', 2, 'v', IAC, SE, 'a'}),
        bytes({IAC, SB, kTtype, 'n', 'e', 'v', 'e', 'r', ' ', 'e', 'n', 'd', 's'}),
        bytes({'\r', '\n', '\r', 0, IAC, DO, kEcho, '\r', IAC, IAC, '\n'}),
        bytes({IAC, DO, kEcho,   IAC, WILL, kSga,   IAC, DO,   kSga,  IAC, WILL, kBinary,
               IAC, DO, kBinary, IAC, WILL, kTtype, IAC, WILL, kNaws, 'h', 'i'}),
        bytes({IAC, DONT, kEcho, IAC, DO, kEcho, IAC, WONT, kBinary, IAC, WILL, kBinary}),
        bytes({IAC}),
        bytes({IAC, WILL}),
        bytes({IAC, SB}),
        bytes({IAC, SB, kTtype, IAC}),
    };
    for (const std::string& stream : streams) expectSameCutEveryWay(stream);
}

// A random stream of the pieces telnet is made of, mostly commands. The one pattern left
// out is a subnegotiation of option 86, which makes libtelnet inflate the rest of the input
// (the built-in engine does not speak compression).
std::string randomStream(std::mt19937& random) {
    std::uniform_int_distribution<int> length(0, 60), kind(0, 9), byte(0, 255), small(0, 6);
    const uint8_t options[] = {kBinary, kEcho, kSga, kStatus, kTtype, kNaws, 200, 255};
    std::string s;
    for (int n = length(random); n > 0; n--) {
        uint8_t any = uint8_t(byte(random)), option = options[small(random)];
        switch (kind(random)) {
        case 0:
        case 1: s += char(any == IAC ? 'x' : any); break;
        case 2: s += bytes({IAC, uint8_t(WILL + byte(random) % 4), option}); break;
        case 3: s += bytes({IAC, uint8_t(WILL + byte(random) % 4)}); break;
        case 4: s += bytes({IAC, SB, option}); break;
        case 5: s += bytes({IAC, SE}); break;
        case 6: s += bytes({IAC, IAC}); break;
        case 7: s += bytes({IAC, any}); break;
        case 8: s += char(IAC); break;
        case 9: s += char(option); break;
        }
    }
    for (size_t i = 1; i < s.size(); i++)
        if (uint8_t(s[i - 1]) == SB && uint8_t(s[i]) == kCompress2) s[i] = kCompress2 + 1;
    return s;
}

TEST(TelnetEngines, RandomStreamsCutAtRandomPoints) {
    std::mt19937 random(20270102);
    for (int i = 0; i < 4000; i++) {
        std::string stream = randomStream(random);
        std::vector<size_t> cuts;
        for (size_t at = 1; at < stream.size(); at++)
            if (random() % 4 == 0) cuts.push_back(at);
        for (const EngineSetup& setup : kSetups) expectSame(setup, stream, cuts);
        if (HasFailure()) return;  // one stream's story is enough to read
    }
}

TEST(TelnetEngines, ProgramBytesGoOutWithEachFfDoubled) {
    std::string all;
    for (int c = 0; c < 256; c++) all += char(c);
    for (const std::string& out :
         {all, std::string(), bytes({IAC}), bytes({IAC, IAC, 'a', IAC}), std::string("abc")}) {
        std::string sent[2];
        TelnetEngineMaker makers[2] = {makeHostTelnetEngine, makeBuiltinTelnetEngine};
        for (int e = 0; e < 2; e++) {
            Recorder r;
            makers[e](kSetups[0].options, r)
                ->send(reinterpret_cast<const uint8_t*>(out.data()), out.size());
            sent[e] = r.sent;
        }
        EXPECT_EQ(hex(sent[0]), hex(sent[1]));
        std::string doubled;
        for (char c : out) doubled += uint8_t(c) == IAC ? std::string(2, c) : std::string(1, c);
        EXPECT_EQ(hex(doubled), hex(sent[1]));
    }
}

// Our own requests while one is pending, which the gate never makes: the Q method queues
// the opposite request behind a pending one and sends it when the answer comes.
TEST(BuiltinTelnetEngine, QueuesAnOppositeRequestBehindAPendingOne) {
    using State = BuiltinTelnetEngine::State;
    struct Case {
        const char* what;
        std::vector<std::string> steps;  // "DO" etc.: our request; "<WILL" etc.: the peer's
        std::string sent;                // every byte we sent, in order
        State him;
        bool queued;
    };
    const Case cases[] = {
        {"enable", {"DO", "<WILL"}, bytes({IAC, DO, kBinary}), State::Yes, false},
        {"refused", {"DO", "<WONT"}, bytes({IAC, DO, kBinary}), State::No, false},
        {"disable queued behind enable",
         {"DO", "DONT", "<WILL"},
         bytes({IAC, DO, kBinary, IAC, DONT, kBinary}),
         State::WantNo,
         false},
        {"disable queued and taken back",
         {"DO", "DONT", "DO", "<WILL"},
         bytes({IAC, DO, kBinary}),
         State::Yes,
         false},
        {"enable queued behind disable",
         {"DO", "<WILL", "DONT", "DO", "<WONT"},
         bytes({IAC, DO, kBinary, IAC, DONT, kBinary, IAC, DO, kBinary}),
         State::WantYes,
         false},
        {"queued enable, peer insists",
         {"DO", "<WILL", "DONT", "DO", "<WILL"},
         bytes({IAC, DO, kBinary, IAC, DONT, kBinary}),
         State::Yes,
         false},
        {"disable pending, peer insists",
         {"DO", "<WILL", "DONT", "<WILL"},
         bytes({IAC, DO, kBinary, IAC, DONT, kBinary}),
         State::No,
         false},
        {"disable queued, refused meanwhile",
         {"DO", "DONT", "<WONT"},
         bytes({IAC, DO, kBinary}),
         State::No,
         false},
        {"request pending", {"DO", "DONT"}, bytes({IAC, DO, kBinary}), State::WantYes, true},
        {"enabled already", {"DO", "<WILL", "DO"}, bytes({IAC, DO, kBinary}), State::Yes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        BuiltinTelnetEngine engine({{kBinary, true, true}}, r);
        for (const std::string& step : c.steps) {
            if (step == "DO") engine.negotiate(TelnetVerb::Do, kBinary);
            else if (step == "DONT") engine.negotiate(TelnetVerb::Dont, kBinary);
            else {
                std::string in = bytes({IAC, step == "<WILL" ? WILL : WONT, kBinary});
                engine.receive(reinterpret_cast<const uint8_t*>(in.data()), in.size());
            }
        }
        EXPECT_EQ(hex(c.sent), hex(r.sent));
        EXPECT_EQ(c.him, engine.him(kBinary).state);
        EXPECT_EQ(c.queued, engine.him(kBinary).opposite);
    }
}

// Where libtelnet gives up on a subnegotiation (past 16 KB its content becomes data) or
// starts decompressing (option 86), the built-in engine skips it and goes on.
TEST(BuiltinTelnetEngine, SkipsLongAndCompressionSubnegotiationsWhole) {
    for (uint8_t option : {kTtype, kCompress2}) {
        Recorder r;
        BuiltinTelnetEngine engine({}, r);
        std::string in = bytes({IAC, SB, option}) + std::string(40000, 'x') + bytes({IAC, SE}) +
                         "after" + bytes({IAC, SB, option, IAC, SE}) + "and on";
        engine.receive(reinterpret_cast<const uint8_t*>(in.data()), in.size());
        EXPECT_EQ("afterand on", r.data);
        EXPECT_EQ("", r.sent);
    }
}

}  // namespace
