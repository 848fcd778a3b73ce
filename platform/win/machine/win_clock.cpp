#include "platform/win/machine/win_clock.h"

#include <windows.h>
#include <mmsystem.h>

#include <climits>

#include "platform/host/machine/exit_signals.h"

namespace {

// FILETIME counts 100 ns since 1601-01-01 UTC.
const int64_t kUnixEpochIn100ns = 116444736000000000LL;

int64_t fileTimeTo100ns(const FILETIME& t) {
    return int64_t((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

int64_t fileTimeToUnixMicros(const FILETIME& t) {
    return (fileTimeTo100ns(t) - kUnixEpochIn100ns) / 10;
}

FILETIME unixMicrosToFileTime(int64_t micros) {
    uint64_t ticks = uint64_t(micros * 10 + kUnixEpochIn100ns);
    FILETIME t;
    t.dwLowDateTime = DWORD(ticks);
    t.dwHighDateTime = DWORD(ticks >> 32);
    return t;
}

// A wait with a handle that went bad (a source closed it early) fails at once; it sleeps a
// little instead of spinning, and the sources are serviced after it as after any wait.
const DWORD kFailedWaitMillis = 10;

// The last slot of the wait is the exit signals' event.
const size_t kMaxSourceObjects = MAXIMUM_WAIT_OBJECTS - 1;
// More objects than one wait takes are looked at by polling: the wait is cut short so that
// the sources' housekeeping looks at them all this often.
const DWORD kOverfullWaitMillis = 10;

DWORD millisUntil(int64_t deadlineMicros, int64_t now) {
    if (deadlineMicros == INT64_MAX) return INFINITE;
    int64_t wait = deadlineMicros > now ? deadlineMicros - now : 0;  // a time long past too
    int64_t ms = (wait + 999) / 1000;
    return ms >= int64_t(INFINITE) ? INFINITE - 1 : DWORD(ms);
}

}  // namespace

// The system timer's default period of 15.6 ms would make a tick's wait end up to that late;
// a 1 ms period for the run keeps timed waits (pauses, paced lines) at their time.
WinClock::WinClock() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel)
        preciseTime_ = reinterpret_cast<PreciseTimeCall>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime")));
    finePeriod_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

WinClock::~WinClock() {
    if (finePeriod_) timeEndPeriod(1);
}

// Windows before 8 has only the coarse reading, which then serves for both.
int64_t WinClock::nowMicros() {
    if (!preciseTime_) return coarseMicros();
    FILETIME t;
    preciseTime_(&t);
    return fileTimeToUnixMicros(t);
}

int64_t WinClock::coarseMicros() {
    FILETIME t;
    GetSystemTimeAsFileTime(&t);
    return fileTimeToUnixMicros(t);
}

// The zone's rule for that moment (daylight saving time included): the local time the
// system gives for it, less the UTC time.
int32_t WinClock::utcOffsetSeconds(int64_t micros) {
    int64_t second = micros / 1000000;
    if (second == offsetForSecond_) return offset_;
    FILETIME utc = unixMicrosToFileTime(second * 1000000);
    SYSTEMTIME utcParts, localParts;
    FILETIME local;
    if (FileTimeToSystemTime(&utc, &utcParts) &&
        SystemTimeToTzSpecificLocalTime(nullptr, &utcParts, &localParts) &&
        SystemTimeToFileTime(&localParts, &local))
        offset_ = int32_t((fileTimeTo100ns(local) - fileTimeTo100ns(utc)) / 10000000);
    offsetForSecond_ = second;
    return offset_;
}

// Rounded up to whole milliseconds so that a wait never ends just short of its tick. The
// exit signals' event is manual-reset: one that comes after the safe point's look at the
// flag is still signalled when the wait begins, so the wait ends at once.
void WinClock::idleUntil(int64_t deadlineMicros, WaitSet& waits) {
    if (exitSignalPending()) return;
    DWORD timeout = millisUntil(deadlineMicros, nowMicros());
    size_t count = waits.count();
    if (count > kMaxSourceObjects) {
        count = kMaxSourceObjects;
        if (timeout > kOverfullWaitMillis) timeout = kOverfullWaitMillis;
    }
    objects_.assign(waits.objects(), waits.objects() + count);
    if (HANDLE stop = exitSignalEvent()) objects_.push_back(stop);
    if (objects_.empty()) {
        Sleep(timeout);
        return;
    }
    DWORD result = WaitForMultipleObjects(DWORD(objects_.size()), objects_.data(), FALSE, timeout);
    if (result == WAIT_FAILED) Sleep(timeout < kFailedWaitMillis ? timeout : kFailedWaitMillis);
}
