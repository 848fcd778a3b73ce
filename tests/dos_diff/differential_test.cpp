// The same whole calls on both builds: the Linux binary and TOLVEK.COM in DOSBox must end
// with the same exit code, leave the same local screen (text and colours) and send the
// caller the same bytes. Each case also says what the screen must show, so that two builds
// going wrong the same way do not pass.
#include <gtest/gtest.h>

#include <future>

#include "platform/host/console/bios_keys.h"
#include "tests/dos_diff/two_builds.h"
#include "tests/support/program/gate_files.h"

namespace {

// One row of the table: setup fills the drive and script plays the keys, both handed unchanged to
// the two runs. exitCode and screenShows are the fixed expectations that the Linux run is held to,
// and the DOS run is then compared with the Linux one.
struct CallCase {
    const char* name;
    DriveSetup setup;
    CallScript script;
    int exitCode;
    std::vector<std::string> screenShows;
    // Null, the default, skips the file comparison.
    const char* fileAfter = nullptr;  // a file both runs must leave the same
};

// googletest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

DriveSetup gateFiles(ConfigFile config, DropFile drop = DropFile(),
                     std::string text = "Members only beyond this point.\r\n") {
    // Captures by value, since the returned function runs after the parameters of gateFiles are
    // gone.
    return [=](const GateDirectory& dir) { dir.writeGateFiles(config, drop, "NOTICE.TXT", text); };
}

// Wraps a setup so that one more file is written after it. The order matters when name is a file
// that the inner setup also writes: the extra bytes come last.
DriveSetup withFile(DriveSetup setup, std::string name, std::string bytes) {
    return [=](const GateDirectory& dir) {
        setup(dir);
        dir.write(name, bytes);
    };
}

std::string numberedLines(int count) {
    std::string text;
    for (int i = 1; i <= count; i++)
        text += "Line " + std::to_string(100 + i).substr(1) + " of the house rules.\r\n";
    return text;
}

DropFile remoteWithPagesOf(const char* pageLength) {
    DropFile drop;
    drop.remote(2);
    drop.set(DropFile::PAGE_LENGTH, pageLength);
    return drop;
}

const char PASSWORD_PROMPT[] = "Please enter password:";
const char PROMPT_YES_NO[] = "(Y/n)";
const char CALLER_YES_NO[] = "/n): ";  // an ANSI caller gets colour changes between the letters

// Types count wrong passwords, WRONG0 onwards, each one only after the screen asks for it. The
// first waits for the prompt itself and the later ones for the number of tries left, so tries[0]
// is a filler that is not used. count may be 5 at most, the size of tries. With 4, the last wait
// is for "2 tries", and the caller of this function can go on with "1 tries".
std::vector<ScriptKey> wrongPasswords(int count) {
    std::vector<ScriptKey> keys;
    const char* tries[] = {"", "4 tries", "3 tries", "2 tries", "1 tries"};
    for (int i = 0; i < count; i++) {
        keys = keys + std::vector<ScriptKey>{waitFor(i == 0 ? PASSWORD_PROMPT : tries[i])} +
               typed("WRONG" + std::to_string(i) + "\r");
    }
    return keys;
}

const std::vector<CallCase>& cases() {
    static const std::vector<CallCase> table = {
        {"MissingConfiguration", [](const GateDirectory&) {}, {}, 1, {"Could Not Read TOLVEK.CNF"}},
        {"LocalYes",
         gateFiles(ConfigFile().mode(1)),
         answer(PROMPT_YES_NO, "Y\r"),
         157,
         {"Do you wish to continue", "Welcome to the door.", "Tolvek v2.4"}},
        {"LocalNo",
         gateFiles(ConfigFile().mode(1)),
         answer(PROMPT_YES_NO, "n\r"),
         0,
         {"Do you wish to continue (Y/n): N", "Returning to Tolvek Test BBS."}},
        {"LocalEmptyAnswerGoesOn",
         gateFiles(ConfigFile().mode(1)),
         answer(PROMPT_YES_NO, "\r"),
         157,
         {"Welcome to the door."}},
        {"MissingDropFile",
         [](const GateDirectory& dir) { dir.write("TOLVEK.CNF", ConfigFile().mode(1).text()); },
         {},
         1,
         {"Could Not Read DOOR.SYS"}},
        {"MissingTextFile",
         [](const GateDirectory& dir) {
             dir.write("TOLVEK.CNF", ConfigFile().mode(1).text());
             dir.write("BBS/DOOR.SYS", DropFile().text());
         },
         {},
         0,
         {"Returning to Tolvek Test BBS."}},
        {"PasswordRight",
         gateFiles(ConfigFile().mode(2)),
         answer(PASSWORD_PROMPT, "sesame\r"),
         157,
         {"Please enter password: ......", "Welcome to the door."}},
        {"PasswordWrongFiveTimes",
         gateFiles(ConfigFile().mode(2)),
         wrongPasswords(5),
         0,
         {"Only 1 tries left.", "Sorry, you have failed to enter the correct password.",
          "Password Failure"}},
        {"PasswordRightAtTheLastTry",
         gateFiles(ConfigFile().mode(2)),
         wrongPasswords(4) + answer("1 tries", "SESAME\r"),
         157,
         {"Welcome to the door."}},
        {"AccessListCreated",
         gateFiles(ConfigFile().mode(3)),
         {},
         0,
         {"Username Not in Access List"},
         "ACCESS.LST"},
        {"AccessListRefuses",
         withFile(gateFiles(ConfigFile().mode(3)), "ACCESS.LST", "JANE DOE\r\nJOHN SMITHS\r\n"),
         {},
         0,
         {"Username Not in Access List"},
         "ACCESS.LST"},
        {"AccessListAdmits",
         withFile(gateFiles(ConfigFile().mode(3)), "ACCESS.LST", "JANE DOE\r\njohn smith\r\n"),
         {},
         157,
         {"Welcome to the door."}},
        {"NoticeMode",
         gateFiles(ConfigFile().mode(0)),
         answer("Press [Any Key]", " "),
         157,
         {"Welcome to the door.", "Tolvek v2.4"}},
        {"LongFileWithMore",
         gateFiles(ConfigFile().mode(1), DropFile(), numberedLines(60)),
         answer("MORE - ", "Y") + std::vector<ScriptKey>{waitFor("Line 40 ")} +
             answer("MORE - ", "C") + answer(PROMPT_YES_NO, "Y\r"),
         157,
         {"Line 60 of the house rules.", "[End]=Keys"}},
        {"LongFileStoppedAtMore",
         gateFiles(ConfigFile().mode(1), DropFile(), numberedLines(60)),
         answer("MORE - ", "N") + answer(PROMPT_YES_NO, "N\r"),
         0,
         {"Line 22 of the house rules.", "Returning to Tolvek Test BBS."}},
        // A Ctrl-C at the prompt ends nothing (the program has made int 23h do nothing) and
        // is no answer: the answer after it counts.
        {"CtrlCAtThePrompt",
         gateFiles(ConfigFile().mode(1)),
         std::vector<ScriptKey>{waitFor(PROMPT_YES_NO)} + typed("\x03n\r"),
         0,
         {"Returning to Tolvek Test BBS."}},
        {"OperatorReturnsCallerToBbs",
         gateFiles(ConfigFile().mode(1)),
         {waitFor(PROMPT_YES_NO), functionKey(8)},
         0,
         {"Returning You To The BBS"}},
        {"OperatorStatusPagesAndTime",
         gateFiles(ConfigFile().mode(1)),
         {waitFor(PROMPT_YES_NO), scanKey(SCAN_HOME), scanKey(SCAN_UP), scanKey(SCAN_UP),
          scanKey(SCAN_PGDN), typed("Y\r")[0], typed("Y\r")[1]},
         157,
         {"Welcome to the door."}},
        {"RemoteYes",
         gateFiles(ConfigFile().mode(1), DropFile().remote(2)),
         remoteCall({callerTypes(CALLER_YES_NO, "y\r")}),
         157,
         {"Welcome to the door."}},
        {"RemotePassword",
         gateFiles(ConfigFile().mode(2), DropFile().remote(2)),
         remoteCall({callerTypes("password: ", "nope\r"), callerTypes("4 tries", "Sesame\r")}),
         157,
         {"Welcome to the door."}},
        {"RemoteLongFileWithMore",
         gateFiles(ConfigFile().mode(1), DropFile().remote(2), numberedLines(30)),
         remoteCall({callerTypes("]ontinous", "y"), callerTypes(CALLER_YES_NO, "Y\r")}),
         157,
         {"Line 30 of the house rules.", "Welcome to the door."}},
        {"RemotePlainCallerNotice",
         gateFiles(ConfigFile().mode(0), DropFile().remote(2).ansi(false)),
         remoteCall({callerTypes("Press [Any Key] To Continue", "x")}),
         157,
         {"Welcome to the door."}},
        {"RemoteHangUpAtThePrompt",
         gateFiles(ConfigFile().mode(1), DropFile().remote(2)),
         // Hung up once the prompt is there whole, its input colour too.
         remoteCall({callerHangsUp(std::string(CALLER_YES_NO) + "\x1b[0;1;37m")}),
         0,
         {"Lost Carrier!"}},
        {"RemoteOperatorF8",
         gateFiles(ConfigFile().mode(1), DropFile().remote(2)),
         remoteCall({}, {waitFor(PROMPT_YES_NO), functionKey(8)}),
         0,
         {"Returning You To The BBS"}},
        {"RemoteChat",
         gateFiles(ConfigFile().mode(1), DropFile().remote(2)),
         // The chat's end answers the prompt with a line end: the caller goes on.
         remoteCall({callerTypes("Hello caller", "Hi sysop\r")},
                    std::vector<ScriptKey>{waitFor(PROMPT_YES_NO), functionKey(10),
                                           waitFor("Hi, This Is")} +
                        typed("Hello caller\r") + std::vector<ScriptKey>{waitFor("Hi sysop")} +
                        typed("\x1b")),
         157,
         {"Hello caller", "Hi sysop", "Welcome to the door."}},
        // What today's terminals send: Up as Esc [ A, F1 as Esc O P, DEL for Backspace,
        // CR LF for Enter.
        {"RemotePasswordWithTodaysKeys",
         gateFiles(ConfigFile().mode(2), DropFile().remote(2)),
         remoteCall({callerTypes("password: ", "ses\x1b[Ax\x7f"
                                               "ame\x1bOP\r\n")}),
         157,
         {"Please enter password: ......", "Welcome to the door."}},
        // Right (Esc [ C) is no C at MORE; a line-at-a-time client's N and LF stop the file;
        // at the question arrows type nothing, DEL erases the Y, and a bare LF is Enter.
        {"RemoteArrowsAndLineEndsAtMoreAndQuestion",
         gateFiles(ConfigFile().mode(1), remoteWithPagesOf("10"), numberedLines(30)),
         remoteCall({callerTypes("Line 10 of the house rules.\r\n", "\x1b[Cy"),
                     callerTypes("Line 20 of the house rules.\r\n", "n\n"),
                     callerTypes(CALLER_YES_NO, "\x1b[A\x1b[Dy\x7fn\n")}),
         0,
         {"Line 20 of the house rules.", "Do you wish to continue (Y/n): N",
          "Returning to Tolvek Test BBS."}},
    };
    return table;
}

// Holds no state; it only ties the test to its parameter type.
class BothBuilds : public testing::TestWithParam<CallCase> {};

TEST_P(BothBuilds, EndTheSameWay) {
    // An empty string means that DOSBox can be used. Otherwise the text is the reason shown for
    // the skip, and neither build is run.
    std::string missing = dosBoxMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const CallCase& c = GetParam();
    // Both at once, so that the two runs' clocks are close.
    auto dos = std::async(std::launch::async, [&] { return runInDosBox(c.setup, c.script); });
    // Runs on this thread while the DOS run has its own. The lambda holds c by reference, which is
    // sound because the future from std::async is waited for before the test body is left, by get
    // or by its destructor.
    CallOutcome onLinux = runOnLinux(c.setup, c.script);
    CallOutcome onDos = dos.get();

    // The Linux run is checked against the table and the DOS run against the Linux run. If only
    // the second check fails, the builds differ; if only the first fails, they agree on a result
    // that the table does not expect.
    EXPECT_EQ(onLinux.exitCode, c.exitCode);
    EXPECT_EQ(onDos.exitCode, onLinux.exitCode);
    EXPECT_EQ(onDos.comparableScreen(), onLinux.comparableScreen());
    // Colours are compared only when the Linux run has recorded some; an empty record there says
    // nothing about the DOS screen.
    if (!onLinux.colours.empty()) {
        EXPECT_EQ(onDos.colours, onLinux.colours);
    }
    EXPECT_EQ(onDos.received, onLinux.received);
    // Two empty streams would pass the comparison above, so a remote call must also have sent the
    // caller something. A local call may leave both empty.
    if (c.script.remote) {
        EXPECT_FALSE(onLinux.received.empty());
    }
    // Only the Linux screen is searched, since the comparison above already ties the DOS screen to
    // it. A failure prints the text looked for and then the whole screen.
    for (const std::string& text : c.screenShows)
        EXPECT_NE(onLinux.screenText().find(text), std::string::npos) << text << "\n"
                                                                      << onLinux.screenText();
    if (c.fileAfter) {
        // Compares the builds with each other only: the table holds no expected contents, so this
        // cannot tell when both write the same wrong file.
        EXPECT_EQ(onDos.file(c.fileAfter), onLinux.file(c.fileAfter));
    }
}

// ValuesIn copies the rows, and each becomes a test of its own.
INSTANTIATE_TEST_SUITE_P(Calls, BothBuilds, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<CallCase>& info) {
                             // Names the test after its case instead of its index, as in
                             // Calls/BothBuilds.EndTheSameWay/LocalYes, so that a filter can pick
                             // one call and still find it when rows are added.
                             return info.param.name;
                         });

// A caller who answers N to MORE again and again, with a page length of one line or of -1
// (every line a boundary): the first N ends the display, and the rest are typed ahead into
// the any-key prompt of the notice mode, where the first of them answers. The answer's own
// newline must not open a prompt inside the prompt. A page length past what 16 bits hold
// is as long as a page can be, not its low 16 bits (99999 would be -31073): no prompt in
// five lines, and the N's answer the any-key prompt.
struct NoAgainCase {
    const char* name;
    const char* pageLength;
    const char* typedAt;
    int morePrompts;
    const char* lastLineShown;
};

class NoAgainAndAgain : public testing::TestWithParam<NoAgainCase> {};

int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        n++;
    return n;
}

TEST_P(NoAgainAndAgain, TheFirstNoEndsTheDisplayOnBothBuilds) {
    std::string missing = dosBoxMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    DropFile drop = DropFile().remote(2).ansi(false);
    drop.set(DropFile::PAGE_LENGTH, GetParam().pageLength);
    DriveSetup setup = gateFiles(ConfigFile().mode(0), drop, numberedLines(5));
    CallScript script = remoteCall({callerTypes(GetParam().typedAt, std::string(1000, 'N'))});
    auto dos = std::async(std::launch::async, [&] { return runInDosBox(setup, script); });
    CallOutcome onLinux = runOnLinux(setup, script);
    CallOutcome onDos = dos.get();

    EXPECT_EQ(onLinux.exitCode, 157);
    EXPECT_EQ(onDos.exitCode, 157);
    EXPECT_EQ(countOf(onLinux.received, "MORE - "), GetParam().morePrompts)
        << onLinux.received.substr(0, 2000);
    EXPECT_EQ(onDos.received, onLinux.received);
    std::string last = GetParam().lastLineShown;
    EXPECT_NE(onLinux.received.find("Line " + last), std::string::npos);
    std::string next = "Line 0" + std::to_string(std::stoi(last) + 1);
    EXPECT_EQ(onLinux.received.find(next), std::string::npos);
    EXPECT_NE(onLinux.received.find("Welcome to the door."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    PageLengths, NoAgainAndAgain,
    testing::Values(NoAgainCase{"OneLine", "1", "MORE - ", 1, "01"},
                    NoAgainCase{"MinusOne", "-1", "MORE - ", 1, "01"},
                    NoAgainCase{"PastSixteenBits", "99999", "Press [Any Key]", 0, "05"}),
    [](const testing::TestParamInfo<NoAgainCase>& info) { return std::string(info.param.name); });

}  // namespace
