// Every way a session ends by itself or by the operator, at every short page length a drop
// file can give and with keys arriving or not while it ends: the ending runs once. Its closing
// lines go through the paged line output, so a short page brings them to a page boundary; there
// they must neither prompt nor take a key nor check the limits again, or the ending starts
// over inside itself.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/support/program/gate_fixture.h"

namespace {

enum class Trigger { TimeZero, Expired, Inactive, F8 };
// Where the call is when the ending comes: waiting at the first prompt of the notice mode
// (a MORE prompt, or the gate's "Press [Any Key]" when the file never prompts), at the first
// prompt of an "@" file, at the yes/no question, while the file's lines flow, in a chat
// opened at the gate's prompt.
enum class Place { MorePrompt, AnyKeyPrompt, Question, FileFlow, Chat };

struct EndCase {
    Trigger trigger;
    Place place;
    int pageLength;
    bool typedAhead;  // the caller types when the ending comes and while it runs
    bool remote;
};

const char* triggerName(Trigger t) {
    switch (t) {
    case Trigger::TimeZero: return "TimeZero";
    case Trigger::Expired: return "Expired";
    case Trigger::Inactive: return "Inactive";
    case Trigger::F8: return "F8";
    }
    return "";
}

const char* placeName(Place p) {
    switch (p) {
    case Place::MorePrompt: return "MorePrompt";
    case Place::AnyKeyPrompt: return "AnyKeyPrompt";
    case Place::Question: return "Question";
    case Place::FileFlow: return "FileFlow";
    case Place::Chat: return "Chat";
    }
    return "";
}

std::string caseName(const EndCase& c) {
    std::string page = c.pageLength < 0 ? "Minus" + std::to_string(-c.pageLength)
                                        : std::to_string(c.pageLength);
    return std::string(triggerName(c.trigger)) + "_" + placeName(c.place) + "_Page" + page +
           (c.typedAhead ? "_TypedAhead" : "") + (c.remote ? "" : "_Local");
}

void PrintTo(const EndCase& c, std::ostream* os) { *os << caseName(c); }

const char* noticeOf(Trigger t) {
    switch (t) {
    case Trigger::TimeZero:
    case Trigger::Expired: return "Your Time Has Expired!";
    case Trigger::Inactive: return "No Response In 4 Minutes!";
    case Trigger::F8: return "Returning You To The BBS";
    }
    return "";
}

// Time runs out only where input is polled; inactivity only at a prompt; the chat checks
// neither while it runs. A drop file with no minutes left ends the call at its first poll,
// wherever that is.
bool reachable(Trigger t, Place p) {
    switch (t) {
    case Trigger::TimeZero: return p == Place::MorePrompt || p == Place::AnyKeyPrompt;
    case Trigger::Inactive: return p != Place::FileFlow && p != Place::Chat;
    default: return true;
    }
}

// Every ending at every page length from -1 to 4 on a remote line, where the closing lines
// meet a page boundary at each of their lines in turn. Keys typed while the ending runs, and
// a local session, at the page lengths whose boundaries take a key: 0 (no paging, where a
// waiting key is read to see whether it stops the flow) and 1 (every line a boundary).
std::vector<EndCase> allCases() {
    std::vector<EndCase> cases;
    for (Trigger t : {Trigger::TimeZero, Trigger::Expired, Trigger::Inactive, Trigger::F8})
        for (Place p : {Place::MorePrompt, Place::AnyKeyPrompt, Place::Question, Place::FileFlow,
                        Place::Chat}) {
            if (!reachable(t, p)) continue;
            for (int page = -1; page <= 4; page++) cases.push_back({t, p, page, false, true});
            for (int page : {0, 1}) {
                cases.push_back({t, p, page, true, true});
                if (t != Trigger::TimeZero) continue;
                cases.push_back({t, p, page, false, false});
                cases.push_back({t, p, page, true, false});
            }
        }
    return cases;
}

const int kCom = 2;
const char kReturning[] = "Returning to Tolvek Test BBS.";
// Ctrl-A answers no prompt and ends no input. More of them than the receive FIFO's trigger
// level, so that they reach the receive ring at once, however soon the line times out a few.
const std::string kCallerKeys(20, '\x01');
const uint8_t kScanF8 = 0x42, kScanF10 = 0x44, kScanHome = 0x47, kScanDown = 0x50;
const uint8_t kEsc = 27;

class SessionEnd : public GateFixture, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override {
        const EndCase& c = GetParam();
        dropFile.ansi(false);
        if (c.remote) {
            dropFile.remote(kCom);
            caller(kCom);
        }
        dropFile.set(DropFile::PAGE_LENGTH, std::to_string(c.pageLength));
        int minutes = c.trigger == Trigger::TimeZero ? 0 : c.trigger == Trigger::Expired ? 1 : 60;
        dropFile.set(19, std::to_string(minutes));  // minutes left
        config.mode(c.place == Place::Question ? 1 : 0);
        std::string lines;
        for (int i = 1; i <= 8; i++) lines += "Line " + std::to_string(i) + "\r\n";
        // A chat is opened at the gate's own prompt, after a file that never prompts: inside a
        // paged display its opening lines would bring page prompts of their own.
        bool unpaged = c.place == Place::Question || c.place == Place::Chat;
        const char* first = c.place == Place::AnyKeyPrompt ? "@" : unpaged ? "{" : "";
        textBody = first + lines;
        machine.setTimeLimit(2 * 3600);
    }

    // What the caller (or, in a local session, the operator) was shown.
    std::string shown() { return GetParam().remote ? callerSaw(kCom) : screen(); }

    void type() {
        if (GetParam().remote) machine.line(kCom).send(kCallerKeys);
        else
            for (char k : kCallerKeys) machine.pressKey(uint8_t(k));
    }

    bool atFirstPrompt() {
        std::string s = shown();
        const char* prompt = GetParam().place == Place::Question ? "Do you wish to continue"
                                                                 : nullptr;
        if (prompt) return s.find(prompt) != std::string::npos;
        return s.find("MORE -") != std::string::npos ||
               s.find("Press [Any Key]") != std::string::npos;
    }

    // The operator or the clock acts once the call has reached its place.
    void scriptTrigger() {
        const EndCase& c = GetParam();
        auto act = [this, c] {
            if (c.typedAhead) type();
            switch (c.trigger) {
            case Trigger::TimeZero: break;
            case Trigger::Expired:
                if (c.place == Place::Chat) {
                    machine.pressScan(kScanDown);  // five minutes less than the one left
                    machine.pressKey(kEsc);        // the chat's end checks the time at once
                } else {
                    machine.advanceSeconds(60);
                    if (c.place == Place::FileFlow) machine.pressScan(kScanHome);  // a poll
                }
                break;
            case Trigger::Inactive: machine.advanceSeconds(241); break;
            case Trigger::F8: machine.pressScan(kScanF8); break;
            }
        };
        switch (c.place) {
        case Place::MorePrompt:
        case Place::AnyKeyPrompt:
        case Place::Question:
            if (c.trigger == Trigger::TimeZero) {
                if (c.typedAhead) type();
            } else {
                machine.when([this] { return atFirstPrompt(); }, act);
            }
            break;
        case Place::FileFlow: machine.whenScreenShows("Line 1", act); break;
        case Place::Chat:
            machine.when([this] { return atFirstPrompt(); },
                         [this] { machine.pressScan(kScanF10); });
            machine.whenScreenShows("Hi, This Is", act);
            break;
        }
        // Keys that arrive while the closing lines go out.
        if (c.typedAhead) machine.whenScreenShows(noticeOf(c.trigger), [this] { type(); });
    }
};

TEST_P(SessionEnd, RunsOnceWithItsNotice) {
    const EndCase& c = GetParam();
    scriptTrigger();
    EXPECT_EQ(runGate(), 0);
    std::string saw = withoutEscapes(shown());
    const char* notice = noticeOf(c.trigger);
    EXPECT_EQ(countOf(saw, notice), 1) << saw.substr(0, 2000);
    EXPECT_EQ(countOf(saw, kReturning), 1) << saw.substr(0, 2000);
    size_t from = saw.find(notice);
    ASSERT_NE(from, std::string::npos) << saw.substr(0, 2000);
    std::string ending = saw.substr(from);
    EXPECT_EQ(ending.find("MORE -"), std::string::npos) << ending.substr(0, 2000);
    EXPECT_EQ(ending.find("Press [Any Key]"), std::string::npos) << ending.substr(0, 2000);
    // The notice, then "Returning to", then line ends only.
    size_t returning = ending.find(kReturning);
    ASSERT_NE(returning, std::string::npos);
    if (c.remote) {
        EXPECT_EQ(ending.find_first_not_of("\r\n\a", returning + strlen(kReturning)),
                  std::string::npos)
            << ending;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SessionEnd, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
