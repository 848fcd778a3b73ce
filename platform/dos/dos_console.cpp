// platform/pc.h console output on the DOS build. DOS's own console device may draw without
// going through int 10h (DOSBox's does), and then the program's video hook would never see
// it: so console output is interpreted here by the same ANSI console driver the emulated PC
// runs, and reaches the screen through int 10h.
#include <stdarg.h>

#include "platform/dos/format.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"
#include "platform/shared/ansi_console.h"
#include "platform/shared/video_functions.h"

namespace {
enum : uint8_t { KEYBOARD_INT = 0x16, KEYBOARD_READ = 0x00, KEYBOARD_STATUS = 0x01, CTRL_C = 0x03,
                 CTRL_C_INT = 0x23 };

void videoCall(void*, REGS* r) { pcInt(VIDEO_INT_VECTOR, r); }

AnsiConsole console(videoCall, nullptr);

// A write to standard output looks for a waiting Ctrl-C first, as DOS's output functions
// do: the next key only, and only a Ctrl-C is taken, which goes to int 23h. This is not
// left to DOS's input status call, because DOSBox's console device takes any waiting key
// into a buffer of its own there, out of reach of int 16h, where the program reads them.
void checkBreak() {
    REGS r = {};
    r.h.ah = KEYBOARD_STATUS;
    pcInt(KEYBOARD_INT, &r);
    if ((r.x.flags & FLAG_ZERO) || r.h.al != CTRL_C) return;
    r = REGS{};
    r.h.ah = KEYBOARD_READ;
    pcInt(KEYBOARD_INT, &r);
    r = REGS{};
    pcInt(CTRL_C_INT, &r);
}

// Standard output is a text-mode stream: a line feed goes out as CR LF.
void putStdout(void*, char c) {
    if (c == '\n') console.put('\r');
    console.put((uint8_t)c);
}
}  // namespace

void dosDirectOut(char c) { console.put((uint8_t)c); }

void dosDirectOutString(const char* s) {
    while (*s) dosDirectOut(*s++);
}

int dosPutchar(int c) {
    checkBreak();
    putStdout(nullptr, (char)c);
    return (uint8_t)c;
}

int dosPrintf(const char* format, ...) {
    checkBreak();
    va_list args;
    va_start(args, format);
    int n = formatTo(putStdout, nullptr, format, args);
    va_end(args);
    return n;
}
