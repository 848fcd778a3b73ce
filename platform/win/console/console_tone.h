// The PC speaker on the Windows console: Beep() sounds a tone for a given time and returns
// only then, so tones are played by a thread of their own and the program never waits on
// one. A tone is played in short slices while it lasts; one that starts and stops at once
// (a BEL) still sounds one slice.
#ifndef TOLVEK_WIN_CONSOLE_TONE_H
#define TOLVEK_WIN_CONSOLE_TONE_H

#include <windows.h>

class ConsoleTone {
public:
    ConsoleTone();
    ~ConsoleTone();  // end() first
    ConsoleTone(const ConsoleTone&) = delete;
    ConsoleTone& operator=(const ConsoleTone&) = delete;

    // A tone of hz starts (on) or stops. The thread starts with the first tone.
    void set(unsigned hz, bool on);
    // Silence from now on: the slice playing ends, and the thread with it.
    void end();

private:
    static DWORD WINAPI run(void* self);
    void play();
    bool nextSlice(unsigned* hz);

    CRITICAL_SECTION lock_;
    CONDITION_VARIABLE changed_;
    HANDLE thread_ = nullptr;
    unsigned hz_ = 0;
    bool on_ = false;
    unsigned started_ = 0;  // tones started, and of them the ones that sounded
    unsigned sounded_ = 0;
    bool ending_ = false;
    bool stranded_ = false;  // the thread outlived end(): its lock stays
};

#endif
