// DOS's int 21h for the console, the clock and program exit. Console output goes through
// the ANSI console driver; the standard output stream first looks for a waiting Ctrl-C, as
// DOS does, and calls int 23h for it. Files, drives, exec and memory are DosServices'.
#ifndef TOLVEK_HOST_INT21_DISPATCH_H
#define TOLVEK_HOST_INT21_DISPATCH_H

#include <stddef.h>
#include <stdint.h>

#include <functional>

#include "platform/host/bios/keyboard_bios.h"
#include "platform/host/bios/timer_bios.h"
#include "platform/shared/ansi_console.h"
#include "platform/host/machine/clock.h"
#include "platform/host/machine/vector_table.h"

enum : uint8_t {
    DOS_INT_VECTOR = 0x21,
    DOS_CTRL_C_VECTOR = 0x23,
    BIOS_BREAK_VECTOR = 0x1B,
    DOS_FN_DISPLAY_CHAR = 0x02,    // DL, with the Ctrl-C check
    DOS_FN_DIRECT_CONSOLE = 0x06,  // DL out, no check; DL = FFh reads a key if one waits
    DOS_FN_INPUT_STATUS = 0x0B,
    DOS_FN_GET_DATE = 0x2A,
    DOS_FN_GET_TIME = 0x2C,
    DOS_FN_VERSION = 0x30,
    DOS_FN_EXIT = 0x4C,
    DOS_DIRECT_INPUT = 0xFF,
    DOS_CTRL_C = 0x03,
    DOS_VERSION_MAJOR = 5,
};

class Int21Dispatch {
public:
    Int21Dispatch(VectorTable& vectors, KeyboardBios& keyboard, AnsiConsole& console,
                  TimerBios& timer, Clock& clock);

    // What DOS needs from the machine above it.
    struct Hooks {
        std::function<void()> output;   // console output is progress, not idling
        std::function<void(int)> exit;  // function 4Ch; does not return
    };
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    void handle(REGS* r);  // the int 21h entry point

    // The standard output stream: the Ctrl-C check, then the console driver.
    void writeStdout(const uint8_t* bytes, size_t count);
    // Function 06h output: straight to the console driver.
    void directOut(uint8_t c);
    // A Ctrl-C at the head of the key buffer is taken and int 23h called.
    bool checkCtrlC();

    int64_t localMicros();  // the clock in local time
    CalendarTime localTime();

private:
    void getDate(REGS* r);
    void getTime(REGS* r);
    void directConsole(REGS* r);

    VectorTable& vectors_;
    KeyboardBios& keyboard_;
    AnsiConsole& console_;
    TimerBios& timer_;
    Clock& clock_;
    Hooks hooks_;
};

#endif
