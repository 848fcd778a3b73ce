#include "fuzz/harness/scripted_call.h"

#include <string.h>

#include <map>

#include "fuzz/harness/fresh_run.h"
#include "fuzz/harness/record_checks.h"
#include "platform/testing/test_machine.h"
#include "tests/support/program/gate_files.h"
#include "tests/support/program/gate_fixture.h"

namespace {

const int kCom = 2;
const char kPassword[] = "SESAME";  // the support configuration's line 9
const char kProceed[] = "Welcome to the door.";
const char kReturning[] = "Returning to Tolvek Test BBS.";
const char kLost[] = "Lost Carrier!";
const uint8_t kEsc = 27;
const int kMinutesLeftLine = 19;  // of DOOR.SYS
const int kPageLengths[] = {23, -1, 0, 1, 2, 3, 4, 10};
const int kMinutesLeft[] = {60, 0, -5, 1};
// Far past every limit of a call (the caller's 60 minutes, 240 s of inactivity).
const double kHungAfterSeconds = 3 * 3600;
// Events past this are dropped, so that every call has an hour left to end in.
const double kLastEventSeconds = 2 * 3600;
// Time passes in jumps of the clock: the seconds of a pause, and after the last event the
// steps by which a call left waiting comes to its time or inactivity limit. The program sees
// a jump as it sees a stretch in which it polled nothing; idling through the same time tick
// by tick would cost each input seconds.
const double kTailStepSeconds = 30;
const double kTailStepGap = 0.1;

// Local keys without a character code the fuzzer may press: F1 (no action), F8, F10, Home,
// Up, End, Down, PgDn, Ctrl-F10. F5 is left out: it runs a real command interpreter.
const uint8_t kScans[] = {0x3B, 0x42, 0x44, 0x47, 0x48, 0x4F, 0x50, 0x51, 0x67};

struct CallRecord {
    std::string typed;  // every character key and caller byte, a to z made upper case
    bool carrierDropped = false;
    bool lostShown = false;
    size_t sentWhenLost = 0;
};

// Checked at every safe point, so it looks only at the rows the cursor has just written.
bool nearCursorShows(const TestMachine& machine, const char* text) {
    size_t n = strlen(text);
    int last = machine.cursorRow();
    for (int row = last - 2 < 0 ? 0 : last - 2; row <= last; row++)
        for (int col = 0; col + static_cast<int>(n) <= 80; col++) {
            size_t i = 0;
            while (i < n &&
                   machine.charAt(row, col + static_cast<int>(i)) == static_cast<uint8_t>(text[i]))
                i++;
            if (i == n) return true;
        }
    return false;
}

// The program's own notice as it stands when the program has ended: alone on the row above
// the cursor, which is back at the row's start. A text file's line of the same words is never
// the last thing a call shows.
bool endsOnLostNotice(const TestMachine& machine) {
    int row = machine.cursorRow() - 1;
    if (row < 0 || machine.cursorColumn() != 0) return false;
    std::string text = machine.screenRow(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text == kLost;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

void writeFiles(TestMachine& machine, const CallSetup& setup) {
    ConfigFile config;
    config.mode(setup.mode);
    DropFile dropFile;
    dropFile.ansi(setup.ansi);
    if (setup.remote) dropFile.remote(kCom);
    dropFile.set(DropFile::PAGE_LENGTH, std::to_string(setup.pageLength));
    dropFile.set(kMinutesLeftLine, std::to_string(setup.minutesLeft));
    machine.writeFile("TOLVEK.CNF", config.text());
    machine.writeFile("BBS/DOOR.SYS", dropFile.text());
    machine.writeFile("NOTICE.TXT", setup.textGiven ? setup.text : "Welcome, caller.\r\n");
    if (!setup.textG.empty()) machine.writeFile("NOTICE.TXTG", setup.textG);
    if (setup.mode == 3)
        machine.writeFile("ACCESS.LST",
                          setup.listed ? "9999\r\nJOHN SMITH\r\n" : "9999\r\nJANE DOE\r\n");
}

void typeByCaller(TestMachine& machine, CallRecord& rec, const std::string& bytes, bool remote) {
    for (char c : bytes) rec.typed += upper(c);
    if (remote) machine.line(kCom).send(bytes);
    else
        for (char c : bytes) machine.pressKey(static_cast<uint8_t>(c));
}

// Schedules the events; returns nothing, the record fills in as they run.
void scheduleEvents(TestMachine& machine, CallRecord& rec, const CallSetup& setup, FuzzBytes& in) {
    double t = 0.2;
    auto jump = [&machine](double seconds) { machine.advanceSeconds(seconds); };
    while (!in.empty() && t < kLastEventSeconds) {
        uint8_t op = in.byte();
        t += 0.05;
        switch (op & 7) {
        case 0:
        case 1: {
            std::string bytes = in.text(12);
            machine.at(t, [&machine, &rec, bytes, setup]() {
                typeByCaller(machine, rec, bytes, setup.remote);
            });
            break;
        }
        case 2: {
            uint8_t c = in.byte();
            machine.at(t, [&machine, &rec, c]() {
                rec.typed += upper(static_cast<char>(c));
                machine.pressKey(c);
            });
            break;
        }
        case 3: {
            uint8_t scan = kScans[in.below(sizeof kScans)];
            machine.at(t, [&machine, scan]() { machine.pressScan(scan); });
            break;
        }
        case 4: {
            double pause = in.byte();
            machine.at(t, [jump, pause]() { jump(pause); });
            t += pause;
            break;
        }
        case 5: machine.at(t, [&machine]() { machine.pressCtrlBreak(); }); break;
        case 6:
            if (setup.remote)
                machine.at(t, [&machine, &rec]() {
                    rec.carrierDropped = true;
                    machine.line(kCom).setDcd(false);
                });
            break;
        default: t += in.byte() * 0.02; break;
        }
    }
    // A chat has no time limit and no inactivity limit: the operator closes any chat left open.
    machine.at(t + 1, [&machine]() { machine.pressKey(kEsc); });
    t += 1.5;
    for (double left = kHungAfterSeconds - t - 600; left > 0; left -= kTailStepSeconds) {
        machine.at(t, [jump]() { jump(kTailStepSeconds); });
        t += kTailStepSeconds + kTailStepGap;
    }
}

// Each character of the password was typed at least as often as the password holds it.
bool typedEveryCharacterOf(const std::string& typed, const char* password) {
    std::map<char, int> need;
    for (const char* p = password; *p; p++) need[upper(*p)]++;
    for (char c : typed) need[c]--;
    for (auto& [c, n] : need)
        if (n > 0) return false;
    return true;
}

// One of the program's own control sequences at `at` (ESC [, digits and semicolons, one of
// the final letters it uses); its length, or 0. What the caller typed or the text file holds
// is not of this form as a rule, and is never stripped as one: an ESC [ the caller sent
// would take the next letter of the program's own words with it.
size_t ownSequenceAt(const std::string& bytes, size_t at) {
    if (bytes.compare(at, 2, "\x1b[") != 0) return 0;
    size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || strchr("mDKJH", bytes[end]) == nullptr) return 0;
    return end + 1 - at;
}

const char kChatGreeting[] = "Hi, This Is ";

// After the last `words`, in the bytes as they were sent, only line ends and the program's
// own control sequences follow, or a chat: the operator's keys act at every line end, that
// of the last words too, and F10 there opens the chat after them.
bool endsWith(const std::string& sent, const char* words) {
    size_t at = sent.rfind(words);
    if (at == std::string::npos) return false;
    for (size_t i = at + strlen(words); i < sent.size();) {
        if (sent.compare(i, strlen(kChatGreeting), kChatGreeting) == 0) return true;
        if (sent[i] == '\r' || sent[i] == '\n') {
            i++;
        } else if (size_t n = ownSequenceAt(sent, i)) {
            i += n;
        } else {
            return false;
        }
    }
    return true;
}

void checkVerdict(int code, const CallSetup& setup, const CallRecord& rec) {
    if (code != 157 && code != 0 && code != 1) fuzzFail("exit code %d", code);
    if (rec.lostShown && !rec.carrierDropped) fuzzFail("Lost Carrier! with the carrier on");
    if (rec.lostShown && code != 0) fuzzFail("a lost carrier ended with %d", code);
    if (code != 157 || rec.lostShown) return;
    if (setup.mode == 2 && !typedEveryCharacterOf(rec.typed, kPassword))
        fuzzFail("let through in the password mode without the password typed");
    if (setup.mode == 3 && !setup.listed)
        fuzzFail("let through by an access list without the name");
}

void checkLastWords(int code, const CallSetup& setup, const CallRecord& rec, TestMachine& machine) {
    if (!setup.remote) return;
    const std::string& sent = machine.line(kCom).received();
    if (rec.lostShown && machine.line(kCom).received().size() != rec.sentWhenLost)
        fuzzFail("bytes sent after Lost Carrier!");
    if (rec.carrierDropped) return;
    if (code == 0 && !endsWith(sent, kReturning))
        fuzzFail("a denied caller's last words are not the notice");
    if (code == 157 && !endsWith(sent, kProceed))
        fuzzFail("a caller let through did not end on the proceed message");
}

}  // namespace

CallSetup takeSetup(FuzzBytes& in) {
    CallSetup setup;
    uint8_t b = in.byte();
    setup.mode = b & 3;
    setup.ansi = b & 4;
    setup.remote = !(b & 8);
    setup.listed = b & 16;
    uint8_t lengths = in.byte();
    setup.pageLength = kPageLengths[lengths & 7];
    setup.minutesLeft = kMinutesLeft[(lengths >> 3) & 3];
    return setup;
}

void runScriptedCall(const CallSetup& setup, FuzzBytes& events) {
    TestMachine machine;
    CallRecord rec;
    writeFiles(machine, setup);
    if (setup.remote) machine.attachLine(kCom);
    // The notice can come only once the carrier is off (a notice without a drop is looked for
    // on the screen at the end, where it stays, as the program shows nothing after it), so the
    // rows are searched at safe points only from then on.
    machine.when([&]() { return rec.carrierDropped && nearCursorShows(machine, kLost); },
                 [&]() {
                     rec.lostShown = true;
                     if (setup.remote) rec.sentWhenLost = machine.line(kCom).received().size();
                 });
    scheduleEvents(machine, rec, setup, events);
    machine.setTimeLimit(kHungAfterSeconds);
    int code = machine.runMain({});
    if (code == TestMachine::kReturned)
        fuzzFail("the call was still running after %.0f s", kHungAfterSeconds);
    if (!rec.carrierDropped && endsOnLostNotice(machine)) rec.lostShown = true;
    checkVerdict(code, setup, rec);
    checkLastWords(code, setup, rec, machine);
    checkGateConfig();
    checkSessionInfo();
}
