// platform/pc.h: DOS console output and the standard output stream.
#include <stdarg.h>
#include <stdio.h>

#include <vector>

#include "platform/host/machine/machine.h"
#include "platform/pc.h"

void dosDirectOut(char c) {
    REGS r = {};
    r.h.ah = DOS_FN_DIRECT_CONSOLE;
    r.h.dl = uint8_t(c);
    pcInt(DOS_INT_VECTOR, &r);
}

void dosDirectOutString(const char* s) {
    while (*s) dosDirectOut(*s++);
}

int dosPutchar(int c) {
    REGS r = {};
    r.h.ah = DOS_FN_DISPLAY_CHAR;
    r.h.dl = uint8_t(c);
    pcInt(DOS_INT_VECTOR, &r);
    return uint8_t(c);
}

// A write to handle 1 (function 40h) in one piece; a long text is formatted into a buffer
// of its own size rather than cut.
int dosPrintf(const char* format, ...) {
    char small[512];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) return -1;
    const char* text = small;
    std::vector<char> large;
    if (size_t(length) >= sizeof small) {
        large.resize(size_t(length) + 1);
        va_start(args, format);
        vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    Machine& m = machine();
    m.safePoint();
    m.int21().writeStdout(reinterpret_cast<const uint8_t*>(text), size_t(length));
    return length;
}
