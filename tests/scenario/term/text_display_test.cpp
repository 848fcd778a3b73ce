// The text file shown before the gate, as the caller receives it: MORE paging, the answers,
// the first-byte control codes, the "G" companion, the abort keys.
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"
#include "tests/support/program/junk_bytes.h"

namespace {

// The gate runs with a given text file, and the bytes the caller gets are compared with a stream
// built from these prompts, erased() and numberedLines(). TextDisplay sets up the caller on COM2
// and queues his keys by machine time before runGate starts; displayed() then cuts the file's part
// out of all he received. Tables cover the answers, the first byte and the page length. One key
// more than the page prompts is needed, because the gate's own key prompt follows the display. The
// last tests look at the local screen instead.
const std::string kMoreR = "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay ";
// The full prompt is no extension of this one: a space follows "ontinous" here and a comma there,
// so a search for either never finds the other.
const std::string kMore = "MORE - [Y]es, [N]o, [C]ontinous ";
const std::string kAnyKey = "Press [Any Key] To Continue ";
// The colour codes take no columns, so this is still 45 columns wide, trailing space included,
// like the plain prompt.
const std::string kAnsiMoreR =
    "\x1b[1;31;40mMORE - \x1b[33m[\x1b[31mY\x1b[33m]es, [\x1b[31mN\x1b[33m]o, "
    "[\x1b[31mC\x1b[33m]ontinous, [\x1b[31mR\x1b[33m]edisplay\x1b[0m ";
const std::string kAnsiAnyKey = "\x1b[1;33;40mPress [\x1b[31mAny Key\x1b[33m] To Continue\x1b[0m ";
// Expected again after each erased prompt, because the coloured prompts end by resetting all
// attributes.
const std::string kNormal = "\x1b[0;1;33m";

// How a prompt is wiped for a caller without ANSI: per column one step back, a blank over the
// character, and one step back again. The width counts the prompt's trailing space.
std::string erased(int width) {
    std::string s;
    for (int i = 0; i < width; i++) s += "\b \b";
    return s;
}

// Both ends are included, and from greater than to gives an empty string.
std::string numberedLines(int from, int to) {
    std::string s;
    for (int i = from; i <= to; i++) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

// A remote caller on COM2 without ANSI, in the notice-only mode: the text file, then
// "Press [Any Key] To Continue", then the proceed message and errorlevel 157.
class TextDisplay : public GateFixture {
protected:
    explicit TextDisplay(bool paced = false) {
        dropFile.remote(2).ansi(false);
        TestLineOptions options;
        options.paced = paced;
        machine.attachLine(2, options);
    }
    void pageLength(int n) { dropFile.set(DropFile::PAGE_LENGTH, std::to_string(n)); }
    // The caller types keys at these seconds; each answers the prompt waiting then.
    void callerTypesAt(std::vector<std::pair<double, std::string>> keys) {
        for (auto& k : keys) {
            // Copied into the action, which runs during runGate, when the keys vector is long
            // gone.
            std::string bytes = k.second;
            machine.at(k.first, [this, bytes] { machine.line(2).send(bytes); });
        }
    }
    // What the caller got from the display's first line up to the gate's own key prompt.
    std::string displayed() {
        std::string all = callerSaw();
        size_t start = all.find("line 1\r\n");
        // The last match is the gate's own prompt: a file starting with "@" sends the same text
        // between its pages.
        size_t end = all.rfind(kAnyKey);
        // Without both bounds everything received is returned, so a failing comparison prints the
        // whole stream.
        if (start == std::string::npos || end == std::string::npos || end < start) return all;
        return all.substr(start, end - start);
    }
};

// A file of `lines` numbered lines at ten lines a page; the caller answers each prompt in
// turn, a key every ten seconds, the last one at the gate's own key prompt.
struct AnswerCase {
    const char* name;
    int lines;
    // The last entry goes to the gate's own prompt: 25 lines at ten a page stop after 10 and 20,
    // which makes three answers.
    std::vector<std::string> answers;
    std::string shown;
};
// googletest prints a failing case through this, by name instead of as raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

std::vector<AnswerCase> answerCases() {
    const std::string prompt = kMoreR + erased(45);
    return {
        {"YesAndEnterAndSpaceGoOnPageByPage",
         25,
         {"y", " ", "x"},
         numberedLines(1, 10) + prompt + numberedLines(11, 20) + prompt + numberedLines(21, 25) +
             "\r\n"},
        {"AnswerNStopsAtOnceWithTwoNewlines",
         25,
         {"n", "x"},
         numberedLines(1, 10) + prompt + "\r\n\r\n"},
        {"AnswerRShowsTheFileAgainFromItsFirstByte",
         12,
         {"r", "\r", "x"},
         numberedLines(1, 10) + prompt + numberedLines(1, 10) + prompt + numberedLines(11, 12) +
             "\r\n"},
        {"AnswerCShowsTheRestWithoutPrompts",
         45,
         {"c", "x"},
         numberedLines(1, 10) + prompt + numberedLines(11, 45) + "\r\n"},
        {"FileOfExactlyOnePagePromptsAfterItsLastLine",
         10,
         {"y", "x"},
         numberedLines(1, 10) + prompt + "\r\n"},
    };
}

class PageAnswer : public TextDisplay, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PageAnswer, ShowsWhatTheAnswerAsksFor) {
    const AnswerCase& c = GetParam();
    textBody = numberedLines(1, c.lines);
    pageLength(10);
    std::vector<std::pair<double, std::string>> keys;
    // Keys come at 10, 20, 30 seconds and so on, which leaves the display time to reach the next
    // prompt before its answer arrives.
    for (size_t i = 0; i < c.answers.size(); i++) keys.push_back({10.0 * (i + 1), c.answers[i]});
    callerTypesAt(keys);
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(displayed(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, PageAnswer, ::testing::ValuesIn(answerCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextDisplay, OtherKeysAtThePromptAreIgnored) {
    textBody = numberedLines(1, 12);
    pageLength(10);
    // None of the three bytes sent at 10 seconds may answer; the prompt must still be waiting, and
    // not be sent again, when "y" comes at 20.
    callerTypesAt({{10, "q7\x1b"}, {20, "y"}, {30, "x"}});
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(countOf(callerSaw(), kMoreR), 1);
    EXPECT_NE(displayed().find("line 12"), std::string::npos);
}

TEST_F(TextDisplay, AFirstLineFeedGetsTheShortPrompt) {
    textBody = "\nline 1\r\n";
    pageLength(1);
    callerTypesAt({{10, "y"}, {20, "y"}, {30, "x"}});
    EXPECT_EQ(runGate(), 157);
    std::string all = callerSaw();
    size_t shortPrompt = all.find("\n" + kMore + erased(32) + "line 1\r\n" + kMoreR + erased(45));
    EXPECT_NE(shortPrompt, std::string::npos) << all;
}

TEST_F(TextDisplay, AnsiCallerSeesTheCompanionAndColouredPrompts) {
    dropFile.ansi(true);
    textBody = "plain\r\n";
    machine.writeFile("NOTICE.TXTG", numberedLines(1, 3));
    pageLength(2);
    callerTypesAt({{10, "y"}, {20, "x"}});
    EXPECT_EQ(runGate(), 157);
    std::string all = callerSaw();
    EXPECT_EQ(all.find("plain"), std::string::npos);
    // An ANSI caller's prompt is wiped by moving left over its visible width, 45 or 28 columns,
    // and erasing to the end of the line.
    EXPECT_NE(all.find(kNormal + numberedLines(1, 2) + kAnsiMoreR + "\x1b[45D\x1b[K" + kNormal +
                       "line 3\r\n\r\n" + kAnsiAnyKey + "\x1b[28D\x1b[K" + kNormal),
              std::string::npos)
        << all;
}

TEST_F(TextDisplay, CallerWithoutAnsiSeesThePlainFile) {
    textBody = "plain\r\n";
    machine.writeFile("NOTICE.TXTG", "companion\r\n");
    callerTypesAt({{10, "x"}});
    EXPECT_EQ(runGate(), 157);
    EXPECT_NE(callerSaw().find("plain"), std::string::npos);
    EXPECT_EQ(callerSaw().find("companion"), std::string::npos);
}

struct FirstByteCase {
    const char* name;
    std::string body;
    std::string shown;  // what the caller gets between the display's newlines
};
void PrintTo(const FirstByteCase& c, std::ostream* os) { *os << c.name; }
class FirstByte : public TextDisplay, public ::testing::WithParamInterface<FirstByteCase> {};

TEST_P(FirstByte, IsShownOrActsAsAControlCode) {
    textBody = GetParam().body;
    pageLength(0);
    callerTypesAt({{10, "x"}});
    EXPECT_EQ(runGate(), 157);
    std::string all = callerSaw();
    // The newlines and the prompt on both sides pin the body exactly: a control code let through
    // or a byte lost would break the match.
    EXPECT_NE(all.find("\r\n" + GetParam().shown + "\r\n" + kAnyKey), std::string::npos) << all;
}

// The raw-bytes case gives its length, 7, because the zero byte inside would otherwise end the
// string early.
INSTANTIATE_TEST_SUITE_P(Bodies, FirstByte,
                         ::testing::ValuesIn(std::vector<FirstByteCase>{
                             {"Empty", "", ""},
                             {"NoPagingCodeIsNotShown", "{text", "text"},
                             {"AnyKeyCodeIsNotShown", "@text", "text"},
                             {"CtrlZHidesOnlyItself", "one\x1atwo\x1a", "onetwo"},
                             {"LeadingCtrlZHidden", "\x1atext", "text"},
                             {"CarriageReturnsPassUnchanged", "a\rb", "a\rb"},
                             {"RawBytesPassUnchanged", std::string("\xff\x1b[5m\x00\x80", 7),
                              std::string("\xff\x1b[5m\x00\x80", 7)},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextDisplay, NoPagingFileNeverPrompts) {
    textBody = "{" + numberedLines(1, 50);
    pageLength(20);
    callerTypesAt({{10, "x"}});
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(displayed(), numberedLines(1, 50) + "\r\n");
}

TEST_F(TextDisplay, AnyKeyFileAnswersItsPromptsWithKeysTypedAhead) {
    textBody = "@" + numberedLines(1, 25);
    pageLength(10);
    machine.typeText("abc");  // two page prompts and the gate's own
    EXPECT_EQ(runGate(), 157);
    // Each prompt takes exactly one key. A prompt that threw away keys typed ahead would leave a
    // later one without an answer.
    EXPECT_EQ(machine.keysWaiting(), 0u);
    EXPECT_EQ(displayed(), numberedLines(1, 10) + kAnyKey + erased(28) + numberedLines(11, 20) +
                               kAnyKey + erased(28) + numberedLines(21, 25) + "\r\n");
}

// Bytes move at 2400 bits per second, so that time passes while the file is sent and a
// single byte typed by the caller leaves the UART's receive FIFO on its timeout.
class PacedTextDisplay : public TextDisplay {
protected:
    PacedTextDisplay() : TextDisplay(true) {}
};

TEST_F(PacedTextDisplay, CtrlXFromTheCallerStopsAContinuousDisplay) {
    textBody = numberedLines(1, 200);
    pageLength(10);
    callerTypesAt({{10, "c"}, {30, "x"}});
    machine.when(callerReceived(machine.line(2), "line 30"),
                 [this] { machine.line(2).send("\x18"); });
    EXPECT_EQ(runGate(), 157);
    std::string shown = displayed();
    EXPECT_NE(shown.find("line 30"), std::string::npos);
    EXPECT_EQ(shown.find("line 100"), std::string::npos);
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\n\r\n");
}

TEST_F(TextDisplay, CtrlKFromTheLocalKeyboardStopsAnUnpagedDisplay) {
    textBody = numberedLines(1, 200);
    pageLength(0);
    callerTypesAt({{10, "x"}});
    // Ctrl-K is typed at the local keyboard, so the display has to watch that as well as the line,
    // even when it never stops for a prompt.
    machine.when(callerReceived(machine.line(2), "line 30"), [this] { machine.pressKey(11); });
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(displayed().find("line 100"), std::string::npos);
    EXPECT_EQ(countOf(callerSaw(), kMoreR), 0);
}

struct PageLengthCase {
    const char* name;
    int pageLength;
    int prompts;  // in a 5-line file
};
void PrintTo(const PageLengthCase& c, std::ostream* os) { *os << c.name; }
class PageLength : public TextDisplay, public ::testing::WithParamInterface<PageLengthCase> {};

TEST_P(PageLength, PromptsAsTheSignedComparisonSays) {
    textBody = numberedLines(1, 5);
    pageLength(GetParam().pageLength);
    // Six keys cover the worst case, five page prompts and the gate's. With fewer prompts an
    // earlier "y" answers the gate's prompt, and the rest are not needed.
    for (int i = 1; i <= 6; i++) callerTypesAt({{10.0 * i, "y"}});
    callerTypesAt({{100, "x"}});
    EXPECT_EQ(runGate(), 157);
    EXPECT_EQ(countOf(callerSaw(), kMoreR), GetParam().prompts);
    EXPECT_NE(callerSaw().find("line 5"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PageLength,
                         ::testing::ValuesIn(std::vector<PageLengthCase>{
                             {"Zero", 0, 0},
                             {"One", 1, 5},
                             {"Negative", -3, 5},
                             {"Huge", 32767, 0},
                             {"Two", 2, 2},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Anything at all in the text file: binary with 0xFF and ESC, no line feeds, large.
struct BadFileCase {
    const char* name;
    std::string body;
    int pageLength;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }
class BadFile : public GateFixture, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFile, IsShownToTheEndLocally) {
    textBody = GetParam().body;
    dropFile.set(DropFile::PAGE_LENGTH, std::to_string(GetParam().pageLength));
    // Appended to each body, so finding it on the screen proves that the display got through
    // everything before it.
    std::string tail = "\r\nEND OF FILE\r\n";
    textBody += tail;
    machine.at(10, [this] { machine.typeText("           "); });  // answers any prompt
    EXPECT_EQ(runGate(), 157) << screen();
    EXPECT_NE(screen().find("END OF FILE"), std::string::npos);
}

// Two million characters wrap over thousands of screen rows, yet only line feeds may count towards
// a page, or the few spaces typed would run out. The run of nines is an escape sequence parameter
// too large for any integer type.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BadFile,
    ::testing::ValuesIn(std::vector<BadFileCase>{
        {"BinaryMegabyteUnpaged", pseudoRandomBytes(1 << 20), 0},
        {"NoLineFeedsTwoMegabytes", std::string(2 << 20, 'x'), 23},
        {"AnsiArtEscapesAndFF",
         std::string(20000, '\x1b') + "[" + std::string(5000, '9') + std::string(3000, '\xff'), 23},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Direct console output of 0xFF would be a console read: the byte must not take the key.
TEST_F(GateFixture, ByteFFInTheFileIsShownAndTakesNoWaitingKey) {
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // last \xff escape.
    textBody = "@A\xff\xff\xff"
               "B";
    machine.typeText("x");  // typed ahead for the gate's key prompt
    EXPECT_EQ(runGate(), 157);
    // Had one of the 0xFF bytes read the console, it would have swallowed the "x" and left the
    // gate's prompt waiting.
    EXPECT_EQ(machine.keysWaiting(), 0u);
    EXPECT_NE(screen().find("A\xff\xff\xff"
                            "B"),
              std::string::npos)
        << screen();
}

}  // namespace
