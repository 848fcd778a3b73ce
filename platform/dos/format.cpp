/*
 * Expands a printf-style format one character at a time into a sink, so that console and file
 * output share one formatter and need no buffer for the whole text. formatTo parses each
 * conversion into flags, width and precision, fetches its argument and passes it to padded,
 * numbers going through number first. Everything leaves through Out, whose count becomes the
 * result.
 */
#include "platform/dos/format.h"

#include <string.h>

namespace {

struct Conversion {
    bool left = false, zero = false;
    int width = 0;
    int precision = -1;
};

struct Out {
    FormatSink sink;
    void* context;
    int count;
    void put(char c) {
        sink(context, c);
        count++;
    }
    void fill(char c, int n) {
        while (n-- > 0) put(c);
    }
};

void padded(Out& out, const Conversion& conv, const char* text, int length) {
    // A text longer than the width gives a negative pad, which fill treats as nothing, so it is
    // never cut here. Padding on the right is always blanks, as zeros there would change a number.
    int pad = conv.width - length;
    if (!conv.left) out.fill(conv.zero ? '0' : ' ', pad);
    for (int i = 0; i < length; i++) out.put(text[i]);
    if (conv.left) out.fill(' ', pad);
}

void number(Out& out, Conversion conv, unsigned long value, bool negative, unsigned base) {
    char digits[12];
    int n = 0;
    // The digits come out lowest first and are reversed below. The loop runs at least once, so
    // that zero prints as 0.
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value);
    char text[13];
    int length = 0;
    if (negative) {
        // For -42, %05d puts the sign at once and pads 42 to the remaining 4 places, giving -0042.
        // With %5d the sign belongs to the text, giving two blanks and -42.
        if (conv.zero && !conv.left) {  // the sign comes before the zeros
            out.put('-');
            conv.width--;
        } else {
            text[length++] = '-';
        }
    }
    while (n) text[length++] = digits[--n];
    padded(out, conv, text, length);
}

}  // namespace

int formatTo(FormatSink sink, void* context, const char* format, va_list args) {
    Out out = {sink, context, 0};
    for (const char* p = format; *p; p++) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        Conversion conv;
        for (p++;; p++) {
            if (*p == '-') conv.left = true;
            else if (*p == '0') conv.zero = true;
            else break;
        }
        for (; *p >= '0' && *p <= '9'; p++) conv.width = conv.width * 10 + (*p - '0');
        if (*p == '.') {
            conv.precision = 0;
            for (p++; *p >= '0' && *p <= '9'; p++)
                conv.precision = conv.precision * 10 + (*p - '0');
        }
        // An h changes nothing, because a short argument is passed as an int. Only l decides how
        // much va_arg takes.
        bool isLong = false;
        while (*p == 'l' || *p == 'h') isLong |= *p++ == 'l';
        switch (*p) {
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) s = "(null)";
            // With a precision, no more than that many characters are looked at, so the text need
            // not be terminated within them.
            int length = conv.precision >= 0 ? (int)strnlen(s, conv.precision) : (int)strlen(s);
            conv.zero = false;
            padded(out, conv, s, length);
            break;
        }
        case 'c': {
            char c = (char)va_arg(args, int);
            conv.zero = false;
            padded(out, conv, &c, 1);
            break;
        }
        case 'd':
        case 'i': {
            long v = isLong ? va_arg(args, long) : va_arg(args, int);
            // Negating in unsigned arithmetic keeps the lowest long right, where negating v itself
            // would overflow.
            unsigned long magnitude = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
            number(out, conv, magnitude, v < 0, 10);
            break;
        }
        case 'u':
        case 'x': {
            unsigned long v = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            number(out, conv, v, false, *p == 'x' ? 16 : 10);
            break;
        }
        case '%': out.put('%'); break;
        // Returning here keeps the loop's p++ from stepping past the terminator.
        case '\0': return out.count;  // a lone % at the end
        default:                      // an unknown conversion is shown as it stands
            out.put('%');
            out.put(*p);
            break;
        }
    }
    return out.count;
}
