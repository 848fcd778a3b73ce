#include "platform/win/console/console_tone.h"

namespace {

const DWORD kSliceMillis = 50;
// How long the end waits for the slice playing; a sound driver that holds Beep() longer
// leaves its thread behind, as the process is ending anyway.
const DWORD kEndWaitMillis = 1000;
// Beep() takes 37 Hz to 32767 Hz.
const unsigned kLowestHz = 37, kHighestHz = 32767;

unsigned audible(unsigned hz) {
    return hz < kLowestHz ? kLowestHz : hz > kHighestHz ? kHighestHz : hz;
}

}  // namespace

ConsoleTone::ConsoleTone() {
    InitializeCriticalSection(&lock_);
    InitializeConditionVariable(&changed_);
}

ConsoleTone::~ConsoleTone() {
    end();
    if (!stranded_) DeleteCriticalSection(&lock_);
}

void ConsoleTone::set(unsigned hz, bool on) {
    EnterCriticalSection(&lock_);
    if (!ending_) {
        if (on) {
            hz_ = hz;
            started_++;
        }
        on_ = on;
        if (on && !thread_) thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
        WakeConditionVariable(&changed_);
    }
    LeaveCriticalSection(&lock_);
}

void ConsoleTone::end() {
    EnterCriticalSection(&lock_);
    ending_ = true;
    on_ = false;
    HANDLE thread = thread_;
    thread_ = nullptr;
    WakeConditionVariable(&changed_);
    LeaveCriticalSection(&lock_);
    if (!thread) return;
    stranded_ = WaitForSingleObject(thread, kEndWaitMillis) != WAIT_OBJECT_0;
    CloseHandle(thread);
}

DWORD WINAPI ConsoleTone::run(void* self) {
    static_cast<ConsoleTone*>(self)->play();
    return 0;
}

void ConsoleTone::play() {
    unsigned hz;
    while (nextSlice(&hz)) Beep(audible(hz), kSliceMillis);
}

// Waits for a tone to sound: one that is on, or one that started and stopped since the
// last slice. False once the console ends.
bool ConsoleTone::nextSlice(unsigned* hz) {
    EnterCriticalSection(&lock_);
    while (!ending_ && !on_ && started_ == sounded_)
        SleepConditionVariableCS(&changed_, &lock_, INFINITE);
    bool sound = !ending_;
    *hz = hz_;
    sounded_ = started_;
    LeaveCriticalSection(&lock_);
    return sound;
}
