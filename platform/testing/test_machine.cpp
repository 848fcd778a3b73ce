/*
 * Builds an emulated PC for a test and runs program code on it. The constructor gives the machine
 * a virtual clock, a test console, a script and a run watch, and hooks observers that append to
 * the trace lists. run() then sets a time limit and calls the body; a program exit arrives there
 * as an exception and becomes a return code, while a time-out becomes a test failure that quotes
 * the screen. Scripted actions count from a start time that setTime() moves only outside a run.
 */
#include "platform/testing/test_machine.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/host/console/bios_keys.h"
#include "platform/host/dos/dos_services.h"
#include "platform/host/line/com_ports.h"
#include "platform/host/machine/machine.h"
#include "platform/testing/run_outcomes.h"
#include "platform/testing/run_watch.h"
#include "platform/testing/test_console.h"
#include "platform/testing/test_line.h"
#include "platform/testing/test_script.h"
#include "platform/testing/virtual_clock.h"

namespace {
const int64_t kMicros = 1000000;
const double kDefaultTimeLimitSeconds = 4 * 3600;
// Must stay a power of two: the slot calculations use kComPorts - 1 as a bit mask.
const int kComPorts = 4;

// A fresh directory of the test's own under the host's temporary directory (TMPDIR on a
// POSIX host, TEMP on Windows), readable by the test's user alone.
std::string makeDiskDir() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = fs::current_path();
    // The clock is mixed into the seed so that tests running in parallel get different names even
    // where random_device is deterministic.
    std::mt19937_64 names(std::random_device{}() ^
                          uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 100; attempt++) {
        char name[32];
        snprintf(name, sizeof name, "tolvek-disk-%012llx",
                 (unsigned long long)(names() & 0xFFFFFFFFFFFFull));
        fs::path dir = base / name;
        // False when the name is already taken, so a collision leads to another random name and
        // never to sharing a directory.
        if (fs::create_directory(dir, error)) {
            fs::permissions(dir, fs::perms::owner_all, error);
            return dir.string();
        }
    }
    // The failure is recorded without stopping the constructor; the destructor knows the returned
    // path and leaves it alone.
    ADD_FAILURE() << "cannot make the test disk under " << base.string();
    return "/nonexistent";
}

// Rounds to the nearest microsecond on either side of zero, since the cast alone cuts towards
// zero: 0.7 becomes 1.2 and then 1, -0.7 becomes -1.2 and then -1.
int64_t toMicros(double seconds) { return int64_t(seconds * kMicros + (seconds < 0 ? -0.5 : 0.5)); }
}  // namespace

// The in-class initialisers only declare these constants; a definition is needed once one is bound
// to a reference, as EXPECT_EQ does with its arguments.
const int64_t TestMachine::kStartTime;
const int TestMachine::kReturned;

struct TestMachine::Impl {
    VirtualClock* clock = nullptr;  // owned by the machine
    std::unique_ptr<Machine> machine;
    TestConsole console;
    TestScript script;
    RunWatch watch;
    std::string disk;
    // The zero point of secondsSinceStart() and at(), in microseconds of the virtual clock.
    int64_t startMicros = kStartTime * kMicros;
    double timeLimitSeconds = kDefaultTimeLimitSeconds;
    std::vector<IntCall> intCalls;
    std::vector<PortWrite> portWrites;
    std::vector<ToneEvent> tones;
    // Not owned. An entry is null until attachLine() fills it, and is replaced when the port is
    // wired again.
    TestLine* lines[kComPorts] = {};
    bool linesAttached = false;
    bool exited = false;
    // True only while run() is executing the body; setTime() looks at it.
    bool running = false;
    int exitCode = 0;

    void wireTraces();
};

// The observers keep a pointer to this Impl, which works because it stays at one heap address for
// the life of the TestMachine.
void TestMachine::Impl::wireTraces() {
    machine->vectors().setCallObserver([this](uint8_t vector, const REGS& r) {
        intCalls.push_back(IntCall{vector, r.x.ax, r.x.bx, r.x.cx, r.x.dx});
    });
    machine->setPortWriteObserver([this](uint16_t port, uint8_t value) {
        portWrites.push_back(PortWrite{port, value});
    });
    // Stamped with now(), which is not counted, so tracing a tone does not disturb the clock read
    // counts.
    machine->setToneObserver([this](unsigned hz) { tones.push_back(ToneEvent{clock->now(), hz}); });
    // Throwing unwinds the program's stack back to run(), so the test process goes on after the
    // program ends.
    machine->setExitAction([](int code) { throw ProgramExited{code}; });
}

TestMachine::TestMachine() : impl_(new Impl) {
    auto clock = std::make_unique<VirtualClock>(impl_->startMicros);
    // The raw pointer is taken before the move, as the machine owns the clock from then on.
    impl_->clock = clock.get();
    impl_->machine = std::make_unique<Machine>(std::move(clock));
    impl_->wireTraces();
    impl_->machine->setConsoleBackend(&impl_->console);
    impl_->machine->addSource(&impl_->script);
    impl_->machine->addSource(&impl_->watch);
    impl_->disk = makeDiskDir();
    impl_->machine->dos().mapDrive('C', impl_->disk);
    impl_->machine->dos().setCurrentDirectory("C:\\");
}

TestMachine::~TestMachine() {
    // The ports are taken off while the machine they are wired to still exists.
    if (impl_->linesAttached) removeComPorts(*impl_->machine);
    // Console, script and watch are declared after the machine and would be destroyed before it,
    // yet it was given pointers to them; so it goes first.
    impl_->machine.reset();
    std::error_code ignored;
    if (impl_->disk != "/nonexistent") std::filesystem::remove_all(impl_->disk, ignored);
}

// ---- the disk ----

std::string TestMachine::diskDir() const { return impl_->disk; }

// Takes DOS or host separators: "SUB\A.TXT" becomes SUB/A.TXT under the disk directory. Letter
// case is kept.
std::string TestMachine::hostPath(const std::string& relative) const {
    std::string path = relative;
    for (char& c : path)
        if (c == '\\') c = '/';
    return impl_->disk + "/" + path;
}

void TestMachine::writeFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::path path(hostPath(relative));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // A stream that could not be opened is still in a failed state here, so that case is reported
    // too.
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

// A missing file reads as an empty string, just like an empty one; fileExists() tells them apart.
std::string TestMachine::readFile(const std::string& relative) const {
    std::ifstream in(hostPath(relative), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool TestMachine::fileExists(const std::string& relative) const {
    return std::filesystem::exists(hostPath(relative));
}

// ---- time ----

int64_t TestMachine::nowMicros() const { return impl_->clock->now(); }

long TestMachine::preciseClockReads() const { return impl_->clock->preciseReads(); }

long TestMachine::coarseClockReads() const { return impl_->clock->coarseReads(); }

long TestMachine::idleWaits() const { return impl_->clock->idleWaits(); }

double TestMachine::secondsSinceStart() const {
    return double(nowMicros() - impl_->startMicros) / kMicros;
}

// During a run the start stays put, so a jump one hour ahead adds 3600 to secondsSinceStart() and
// also uses up an hour of the run's limit, which is a fixed point in time.
void TestMachine::setTime(int64_t epochSeconds) {
    impl_->clock->set(epochSeconds * kMicros);
    if (!impl_->running) impl_->startMicros = epochSeconds * kMicros;
}

// Only moves the clock; actions that fall due wait for the script's next service.
void TestMachine::advanceSeconds(double seconds) { impl_->clock->advance(toMicros(seconds)); }

void TestMachine::setTimeLimit(double seconds) { impl_->timeLimitSeconds = seconds; }

// ---- the local keyboard ----

void TestMachine::pressKey(uint8_t character, uint8_t scan) {
    if (scan == 0) impl_->console.type(keyStrokeForCharacter(character));
    else impl_->console.type(KeyStroke{scan, character, false});
}

void TestMachine::pressScan(uint8_t scan) { impl_->console.type(KeyStroke{scan, 0, false}); }

void TestMachine::typeText(const std::string& text) {
    // The cast keeps CP437 characters above 7Fh in the range 80h-FFh where char is signed.
    for (char c : text) pressKey(uint8_t(c));
}

void TestMachine::pressCtrlBreak() { impl_->console.type(KeyStroke{0, 0, true}); }

// Adds the keys still in the test console to those the machine has already moved into its own
// keyboard queue.
size_t TestMachine::keysWaiting() const {
    return impl_->console.waiting() + size_t(impl_->machine->keyboard().size());
}

bool TestMachine::consoleSuspended() const { return impl_->console.suspended(); }

int TestMachine::consoleResumes() const { return impl_->console.resumes(); }

// ---- script ----

void TestMachine::at(double secondsSinceStart, std::function<void()> action) {
    // Turned into an absolute time at once, so a later setTime() does not shift actions already
    // scheduled.
    impl_->script.at(impl_->startMicros + toMicros(secondsSinceStart), std::move(action));
}

void TestMachine::when(std::function<bool()> condition, std::function<void()> action) {
    impl_->script.when(std::move(condition), std::move(action));
}

void TestMachine::whenScreenShows(const std::string& text, std::function<void()> action) {
    // The screen is read afresh at each check. Rows are joined by '\n', so text that runs on from
    // one row to the next is not found.
    when([this, text]() { return screenText().find(text) != std::string::npos; },
         std::move(action));
}

// ---- the local screen ----

std::string TestMachine::screenRow(int row) const {
    std::string s;
    if (row < 0 || row >= SCREEN_ROWS) return s;
    for (int column = 0; column < SCREEN_COLUMNS; column++)
        s += char(impl_->machine->video().charAt(row, column));
    return s;
}

std::string TestMachine::screenText() const {
    std::string all;
    for (int row = 0; row < SCREEN_ROWS; row++) {
        std::string line = screenRow(row);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        if (row) all += '\n';
        all += line;
    }
    return all;
}

uint8_t TestMachine::charAt(int row, int column) const {
    return impl_->machine->video().charAt(row, column);
}

uint8_t TestMachine::attrAt(int row, int column) const {
    return impl_->machine->video().attrAt(row, column);
}

int TestMachine::cursorRow() const { return impl_->machine->video().cursorRow(); }
int TestMachine::cursorColumn() const { return impl_->machine->video().cursorColumn(); }
uint16_t TestMachine::cursorShape() const { return impl_->machine->video().cursorShape(); }
uint8_t TestMachine::videoMode() const { return impl_->machine->video().mode(); }
void TestMachine::setVideoMode(uint8_t mode) { impl_->machine->video().setMode(mode); }

// ---- traces ----

const std::vector<IntCall>& TestMachine::intCalls() const { return impl_->intCalls; }
const std::vector<PortWrite>& TestMachine::portWrites() const { return impl_->portWrites; }
const std::vector<ToneEvent>& TestMachine::tones() const { return impl_->tones; }

void TestMachine::clearTraces() {
    impl_->intCalls.clear();
    impl_->portWrites.clear();
    impl_->tones.clear();
}

// ---- memory ----

void TestMachine::failAllocation(int nth) { impl_->machine->dos().failAllocation(nth); }

// ---- the caller's line ----

TestLine& TestMachine::attachLine(int comNumber, const TestLineOptions& options) {
    // COM1 gives slot 0 and COM4 slot 3; the mask keeps the index inside the array.
    int slot = (comNumber - 1) & (kComPorts - 1);
    impl_->lines[slot] = &attachTestLine(*impl_->machine, comNumber, options);
    impl_->linesAttached = true;
    return *impl_->lines[slot];
}

// Asking for an unattached port fails the test but still returns a usable caller, so the test can
// run on to its end.
TestLine& TestMachine::line(int comNumber) {
    int slot = (comNumber - 1) & (kComPorts - 1);
    if (!impl_->lines[slot]) {
        ADD_FAILURE() << "COM" << comNumber << " has no caller attached; attaching one now";
        return attachLine(comNumber);
    }
    return *impl_->lines[slot];
}

// ---- running the program ----

int TestMachine::run(std::function<void()> body) {
    // The limit is absolute and counts from now, not from the machine's start: time spent before
    // the run is not charged to it.
    impl_->clock->setLimit(nowMicros() + toMicros(impl_->timeLimitSeconds));
    impl_->running = true;
    // Clears the flag however the body ends, including by an exception that is not caught below.
    struct RunningScope {
        bool& flag;
        ~RunningScope() { flag = false; }
    } runningScope{impl_->running};
    try {
        body();
        // Lies outside the exit codes 0-255, so a plain return cannot be mistaken for an exit.
        return kReturned;
    } catch (const ProgramExited& e) {
        impl_->exited = true;
        impl_->exitCode = e.code;
        return e.code;
    } catch (const RunTimedOut& e) {
        // exited() stays false after a time-out; the recorded failure is what sets it apart from a
        // body that returned.
        ADD_FAILURE() << "the program was still running after " << secondsSinceStart()
                      << " s of virtual time (limit " << impl_->timeLimitSeconds
                      << " s): " << e.reason << "; the screen:\n"
                      << screenText();
        return kReturned;
    }
}

bool TestMachine::exited() const { return impl_->exited; }
// Stays 0 until the program exits, so it means something only once exited() is true.
int TestMachine::exitCode() const { return impl_->exitCode; }
