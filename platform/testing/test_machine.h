// The test machine: the emulated PC with a virtual clock, scripted local keys, an
// inspectable screen, traces of INT calls and port writes, a temporary directory as the
// disk, memory failure injection, and scripted callers on the COM ports. The program's
// exit is caught without ending the test process.
//
// One program run per test process: the program keeps its state in program-wide variables,
// as a DOS program does. ctest runs every test in a process of its own.
#ifndef TOLVEK_TESTING_TEST_MACHINE_H
#define TOLVEK_TESTING_TEST_MACHINE_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/test_line.h"

struct IntCall {
    uint8_t vector;
    uint16_t ax, bx, cx, dx;  // registers on entry
};
struct PortWrite {
    uint16_t port;
    uint8_t value;
};
struct ToneEvent {
    int64_t micros;  // virtual time
    unsigned hz;     // 0: speaker off
};

class TestMachine {
public:
    TestMachine();  // becomes the current machine; the clock starts at kStartTime
    ~TestMachine();

    // 2026-12-23 09:15:00 UTC; tests run with TZ=UTC, so local time is the same.
    static const int64_t kStartTime = 1798017300;

    // ---- the disk: a fresh temporary directory, drive C: and the current directory ----
    std::string diskDir() const;  // its host path
    std::string hostPath(const std::string& relative) const;
    void writeFile(const std::string& relative, const std::string& bytes);
    std::string readFile(const std::string& relative) const;
    bool fileExists(const std::string& relative) const;

    // ---- time ----
    int64_t nowMicros() const;
    double secondsSinceStart() const;
    void setTime(int64_t epochSeconds);   // jump the clock (before or during a run)
    void advanceSeconds(double seconds);  // from inside a scheduled action or a test
    // The longest a run may take in virtual time before it is taken as hung (default 4 h).
    void setTimeLimit(double seconds);
    // How often the machine and the program have read the clock so far, precisely and
    // coarsely (the test's own looks at the time are not counted).
    long preciseClockReads() const;
    long coarseClockReads() const;
    // How often the machine has waited idle so far (each a wake-up of a real node).
    long idleWaits() const;

    // ---- the local keyboard ----
    void pressKey(uint8_t character, uint8_t scan = 0);  // scan 0: worked out from the character
    void pressScan(uint8_t scan);                        // a key without a character code
    void typeText(const std::string& text);              // each character a key; '\r' is Enter
    void pressCtrlBreak();
    size_t keysWaiting() const;
    // The console lent to a child program that uses it itself, and how often it was taken
    // back.
    bool consoleSuspended() const;
    int consoleResumes() const;

    // ---- script: actions at virtual times or on conditions, run at safe points ----
    void at(double secondsSinceStart, std::function<void()> action);
    // Runs action once, the first time condition holds at a safe point.
    void when(std::function<bool()> condition, std::function<void()> action);
    // Shorthands: when the local screen or a COM caller's received text contains `text`.
    void whenScreenShows(const std::string& text, std::function<void()> action);

    // ---- the local screen ----
    std::string screenRow(int row) const;  // 80 characters, CP437 bytes as they are
    std::string screenText() const;        // 25 rows, trailing blanks cut, '\n' between
    uint8_t charAt(int row, int column) const;
    uint8_t attrAt(int row, int column) const;
    int cursorRow() const;
    int cursorColumn() const;
    uint16_t cursorShape() const;
    uint8_t videoMode() const;
    void setVideoMode(uint8_t mode);  // 3 colour (default) or 7 monochrome

    // ---- traces ----
    const std::vector<IntCall>& intCalls() const;
    const std::vector<PortWrite>& portWrites() const;
    const std::vector<ToneEvent>& tones() const;
    void clearTraces();

    // ---- memory: the Nth allocation from now on (1 = the next) fails; 0 turns it off ----
    void failAllocation(int nth);

    // ---- the caller's line: a scripted caller wired to COM1-COM4 ----
    TestLine& attachLine(int comNumber, const TestLineOptions& options = TestLineOptions());
    TestLine& line(int comNumber);

    // ---- running the program ----
    // Runs body (normally the program's main routine) and returns the exit code that the
    // program ended with, as the low 8 bits DOS keeps (0-255). A body that returns without
    // ending the program gives kReturned.
    static const int kReturned = -1000;
    int run(std::function<void()> body);
    int runMain(const std::vector<std::string>& args);  // tolvekMain with argv[0] "TOLVEK"
    bool exited() const;
    int exitCode() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

#endif
