// The C library subset the program uses, for the DOS build.
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/dos/format.h"

extern "C" {

size_t strlen(const char* s) {
    size_t n = 0;
    while (s[n]) n++;
    return n;
}

// The limit is tested before the byte is read, so an array of limit bytes with no terminator is
// never read past its end.
size_t strnlen(const char* s, size_t limit) {
    size_t n = 0;
    while (n < limit && s[n]) n++;
    return n;
}

// Bytes are compared as unsigned, so codes from 0x80 up sort after ASCII even where char is
// signed.
int strcmp(const char* a, const char* b) {
    while (*a && *a == *b) a++, b++;
    return (unsigned char)*a - (unsigned char)*b;
}

int strncmp(const char* a, const char* b, size_t limit) {
    for (; limit > 0; limit--, a++, b++) {
        // A NUL common to both strings ends the comparison with 0, so nothing behind it is read.
        if (*a != *b || !*a) return (unsigned char)*a - (unsigned char)*b;
    }
    return 0;
}

void* memset(void* to, int value, size_t count) {
    unsigned char* p = (unsigned char*)to;
    while (count--) *p++ = (unsigned char)value;
    return to;
}

void* memcpy(void* to, const void* from, size_t count) {
    unsigned char* d = (unsigned char*)to;
    const unsigned char* s = (const unsigned char*)from;
    while (count--) *d++ = *s++;
    return to;
}

void* memmove(void* to, const void* from, size_t count) {
    unsigned char* d = (unsigned char*)to;
    const unsigned char* s = (const unsigned char*)from;
    // This relies on memcpy copying upwards: with the target below the source, each byte is read
    // before it is overwritten. A target above the source is copied from the end down for the same
    // reason.
    if (d <= s) return memcpy(to, from, count);
    while (count--) d[count] = s[count];
    return to;
}

int memcmp(const void* a, const void* b, size_t count) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    for (size_t i = 0; i < count; i++)
        if (x[i] != y[i]) return x[i] - y[i];
    return 0;
}

void* memchr(const void* s, int value, size_t count) {
    const unsigned char* p = (const unsigned char*)s;
    for (size_t i = 0; i < count; i++)
        if (p[i] == (unsigned char)value) return (void*)(p + i);
    return nullptr;
}

int isdigit(int c) { return c >= '0' && c <= '9'; }
int isxdigit(int c) { return isdigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int isspace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
int tolower(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
int toupper(int c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// 99 exceeds every base up to 36, so a character that is no digit ends strtol's loop just as a
// digit too large for the base does.
static int digitValue(int c) {
    if (isdigit(c)) return c - '0';
    c = tolower(c);
    return c >= 'a' && c <= 'z' ? c - 'a' + 10 : 99;
}

// As the C library's: leading blanks, a sign, "0x" for base 16 or 0, octal for a leading 0
// in base 0; a value beyond the range of long is held at its limit.
long strtol(const char* text, char** end, int base) {
    const char* p = text;
    while (isspace((unsigned char)*p)) p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix is skipped only when a hex digit follows; otherwise "0xg" gives 0 and end points
    // at the x.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        isxdigit((unsigned char)p[2])) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = *p == '0' ? 8 : 10;
    }
    const unsigned long limit = negative ? 2147483648UL : 2147483647UL;
    unsigned long value = 0;
    bool any = false, over = false;
    for (int d; (d = digitValue((unsigned char)*p)) < base; p++) {
        any = true;
        // Tested before multiplying, so value cannot wrap. In base 10 with limit 2147483647, value
        // 214748364 accepts a 7 but not an 8, as (limit - 8) / 10 is 214748363. The loop runs on
        // after an overflow, so that end lands behind the whole number.
        if (value > (limit - d) / base) over = true;
        else value = value * base + d;
    }
    // Without a digit, end goes back to the very start, before any blanks and sign.
    if (end) *end = (char*)(any ? p : text);
    if (over) value = limit;
    return negative ? (long)(0 - value) : (long)value;
}

struct BufferSink {
    char* out;
    size_t size, used;
};

static void toBuffer(void* context, char c) {
    BufferSink* b = (BufferSink*)context;
    // One place is kept for the NUL, while used also counts the characters that are dropped.
    if (b->used + 1 < b->size) b->out[b->used] = c;
    b->used++;
}

int vsnprintf(char* out, size_t size, const char* format, va_list args) {
    BufferSink b = {out, size, 0};
    int n = formatTo(toBuffer, &b, format, args);
    // With size 9, 12 characters leave the NUL at index 8, and 5 leave it at index 5.
    if (size > 0) out[b.used < size ? b.used : size - 1] = '\0';
    return n;
}

int snprintf(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsnprintf(out, size, format, args);
    va_end(args);
    return n;
}

}  // extern "C"
