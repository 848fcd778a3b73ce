// WinClock, the Windows build's clock, cross-built and run under wine: its readings are the
// Unix epoch's microseconds, and its idle wait ends on what ends it (a signalled object, the
// exit signals' event), also with more objects than one wait takes or with a handle that
// went bad.
#include <windows.h>

#include <gtest/gtest.h>
#include <time.h>

#include <climits>
#include <vector>

#include "platform/host/machine/exit_signals.h"
#include "platform/win/machine/win_clock.h"

namespace {

// A manual-reset event, closed at the end of the test.
struct Event {
    HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Event() { CloseHandle(handle); }
};

TEST(WinClock, ReadsTheUnixEpochInMicroseconds) {
    WinClock clock;
    time_t before = time(nullptr);
    int64_t precise = clock.nowMicros();
    int64_t coarse = clock.coarseMicros();
    time_t after = time(nullptr);
    EXPECT_GE(precise / 1000000, int64_t(before));
    EXPECT_LE(precise / 1000000, int64_t(after));
    EXPECT_LE(coarse / 1000000, int64_t(after));
    EXPECT_GE(coarse / 1000000, int64_t(before) - 1);  // a kernel tick behind at most
}

TEST(WinClock, TheZonesOffsetIsWholeQuarterHoursWithinADay) {
    WinClock clock;
    int32_t offset = clock.utcOffsetSeconds(clock.nowMicros());
    EXPECT_EQ(offset % 900, 0);
    EXPECT_LE(offset, 14 * 3600);
    EXPECT_GE(offset, -12 * 3600);
}

TEST(WinClock, ASignalledObjectEndsAWaitWithoutDeadline) {
    WinClock clock;
    Event quiet, ready;
    SetEvent(ready.handle);
    WaitSet waits;
    waits.addObject(quiet.handle);
    waits.addObject(ready.handle);
    clock.idleUntil(INT64_MAX, waits);  // returns, or the test never ends
}

TEST(WinClock, TheExitEventEndsAWaitFromAnotherThread) {
    installExitSignals();
    WinClock clock;
    Event quiet;
    WaitSet waits;
    waits.addObject(quiet.handle);
    // As the control handler does it, on a thread of its own.
    HANDLE signal = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            Sleep(50);
            SetEvent(exitSignalEvent());
            return 0;
        },
        nullptr, 0, nullptr);
    clock.idleUntil(INT64_MAX, waits);
    WaitForSingleObject(signal, INFINITE);
    CloseHandle(signal);
    clearExitSignal();
}

// The machine's housekeeping after the wait looks at every source, so a wait with more objects
// than WaitForMultipleObjects takes must not block on the first 63 alone.
TEST(WinClock, AWaitWithMoreObjectsThanOneWaitTakesEndsSoon) {
    WinClock clock;
    std::vector<Event> quiet(MAXIMUM_WAIT_OBJECTS);
    WaitSet waits;
    for (const Event& e : quiet) waits.addObject(e.handle);
    Event ready;  // beyond what one wait takes
    SetEvent(ready.handle);
    waits.addObject(ready.handle);
    clock.idleUntil(INT64_MAX, waits);
}

TEST(WinClock, AHandleThatWentBadEndsTheWait) {
    WinClock clock;
    HANDLE gone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(gone);
    WaitSet waits;
    waits.addObject(gone);
    clock.idleUntil(INT64_MAX, waits);
}

}  // namespace
