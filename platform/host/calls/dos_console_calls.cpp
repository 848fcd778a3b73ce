// platform/pc.h: DOS console output and the standard output stream.
#include <stdarg.h>

#include <string>
#include <vector>

#include "platform/host/dos/formatted_text.h"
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

static void displayChar(uint8_t c) {
    REGS r = {};
    r.h.ah = DOS_FN_DISPLAY_CHAR;
    r.h.dl = c;
    pcInt(DOS_INT_VECTOR, &r);
}

// Standard output is a text-mode stream, as in the DOS C library: a line feed goes out as
// carriage return and line feed.
int dosPutchar(int c) {
    if (uint8_t(c) == '\n') displayChar('\r');
    displayChar(uint8_t(c));
    return uint8_t(c);
}

static std::vector<uint8_t> withCarriageReturns(const char* text, size_t length) {
    std::vector<uint8_t> out;
    out.reserve(length + 16);
    for (size_t i = 0; i < length; i++) {
        if (text[i] == '\n') out.push_back('\r');
        out.push_back(uint8_t(text[i]));
    }
    return out;
}

// A write to handle 1 (function 40h) in one piece, line feeds as CR LF; a long text is
// formatted into a buffer of its own size rather than cut.
int dosPrintf(const char* format, ...) {
    std::string text;
    va_list args;
    va_start(args, format);
    bool formatted = formatText(&text, format, args);
    va_end(args);
    if (!formatted) return -1;
    Machine& m = machine();
    m.safePoint();
    std::vector<uint8_t> bytes = withCarriageReturns(text.data(), text.size());
    m.int21().writeStdout(bytes.data(), bytes.size());
    return int(text.size());
}
