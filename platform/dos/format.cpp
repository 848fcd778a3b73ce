#include "platform/dos/format.h"

#include <string.h>

namespace {

struct Spec {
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

void padded(Out& out, const Spec& spec, const char* text, int length) {
    int pad = spec.width - length;
    if (!spec.left) out.fill(spec.zero ? '0' : ' ', pad);
    for (int i = 0; i < length; i++) out.put(text[i]);
    if (spec.left) out.fill(' ', pad);
}

void number(Out& out, Spec spec, unsigned long value, bool negative, unsigned base) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value);
    char text[13];
    int length = 0;
    if (negative) {
        if (spec.zero && !spec.left) {  // the sign comes before the zeros
            out.put('-');
            spec.width--;
        } else {
            text[length++] = '-';
        }
    }
    while (n) text[length++] = digits[--n];
    padded(out, spec, text, length);
}

}  // namespace

int formatTo(FormatSink sink, void* context, const char* format, va_list args) {
    Out out = {sink, context, 0};
    for (const char* p = format; *p; p++) {
        if (*p != '%') {
            out.put(*p);
            continue;
        }
        Spec spec;
        for (p++;; p++) {
            if (*p == '-') spec.left = true;
            else if (*p == '0') spec.zero = true;
            else break;
        }
        for (; *p >= '0' && *p <= '9'; p++) spec.width = spec.width * 10 + (*p - '0');
        if (*p == '.') {
            spec.precision = 0;
            for (p++; *p >= '0' && *p <= '9'; p++) spec.precision = spec.precision * 10 + (*p - '0');
        }
        bool isLong = false;
        while (*p == 'l' || *p == 'h') isLong |= *p++ == 'l';
        switch (*p) {
        case 's': {
            const char* s = va_arg(args, const char*);
            if (!s) s = "(null)";
            int length = spec.precision >= 0 ? (int)strnlen(s, spec.precision) : (int)strlen(s);
            spec.zero = false;
            padded(out, spec, s, length);
            break;
        }
        case 'c': {
            char c = (char)va_arg(args, int);
            spec.zero = false;
            padded(out, spec, &c, 1);
            break;
        }
        case 'd':
        case 'i': {
            long v = isLong ? va_arg(args, long) : va_arg(args, int);
            unsigned long magnitude = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
            number(out, spec, magnitude, v < 0, 10);
            break;
        }
        case 'u':
        case 'x': {
            unsigned long v = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            number(out, spec, v, false, *p == 'x' ? 16 : 10);
            break;
        }
        case '%': out.put('%'); break;
        case '\0': return out.count;  // a lone % at the end
        default:  // an unknown conversion is shown as it stands
            out.put('%');
            out.put(*p);
            break;
        }
    }
    return out.count;
}
