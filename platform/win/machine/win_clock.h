// The production clock of the Windows build: the system's UTC time, the local time zone of
// the moment, and idle waits on the host sources' kernel objects together with the exit
// signals' event.
#ifndef TOLVEK_WIN_CLOCK_H
#define TOLVEK_WIN_CLOCK_H

#include <vector>

#include "platform/host/machine/machine_clock.h"

class WinClock : public MachineClock {
public:
    // Housekeeping every this many safe points while the program works, as on Linux.
    static const unsigned kServiceStride = 16;

    WinClock();
    ~WinClock() override;
    int64_t nowMicros() override;
    int64_t coarseMicros() override;
    unsigned serviceStride() const override { return kServiceStride; }
    int32_t utcOffsetSeconds(int64_t micros) override;
    void idleUntil(int64_t deadlineMicros, WaitSet& waits) override;

private:
    typedef void(__stdcall* PreciseTimeCall)(void* fileTime);
    PreciseTimeCall preciseTime_ = nullptr;  // Windows 8 and later
    bool finePeriod_ = false;
    int64_t offsetForSecond_ = INT64_MIN;  // the zone is looked up once per second
    int32_t offset_ = 0;
    std::vector<HANDLE> objects_;  // the wait's handles, kept to allocate nothing per wait
};

#endif
