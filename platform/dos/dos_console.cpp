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
enum : uint8_t { DOS_INPUT_STATUS = 0x0B };

void videoCall(void*, REGS* r) { pcInt(VIDEO_INT_VECTOR, r); }

AnsiConsole console(videoCall, nullptr);

// A write to standard output lets DOS look for a waiting Ctrl-C first (function 0Bh does),
// as DOS's own output functions do.
void checkBreak() {
    REGS r = {};
    r.h.ah = DOS_INPUT_STATUS;
    dosCall(&r);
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
