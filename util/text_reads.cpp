#include "util/text_reads.h"

#include <ctype.h>
#include <string.h>

enum { LINE_FEED = '\n' };

void readerOpen(TextReader* r, DosFile* file) {
    r->file = file;
    r->heldCount = 0;
}

static int nextByte(TextReader* r) {
    if (r->heldCount > 0) return r->held[--r->heldCount];
    return dosFgetc(r->file);
}

// Only bytes just taken come back, so the two places always suffice.
static void giveBack(TextReader* r, int c) {
    // An end-of-file result is negative and is not stored, so callers can give back whatever they
    // read without testing it.
    if (c < 0 || r->heldCount >= 2) return;
    r->held[r->heldCount++] = c;
}

static int isWhite(int c) { return c == ' ' || c == '\t' || c == '\r' || c == LINE_FEED; }
static int isDecimalDigit(int c) { return c >= '0' && c <= '9'; }
static int isHexDigit(int c) { return c >= 0 && c <= 255 && isxdigit(c); }

static int hexValue(int c) {
    if (isDecimalDigit(c)) return c - '0';
    return tolower(c) - 'a' + 10;
}

// The first byte that is not white space, or -1 at the end of the file.
static int skipWhite(TextReader* r) {
    int c;
    do {
        c = nextByte(r);
    } while (c >= 0 && isWhite(c));
    return c;
}

int readWord(TextReader* r, char* out, int capacity) {
    int c = skipWhite(r);
    if (c < 0) return READ_END;
    int n = 0;
    while (c >= 0 && !isWhite(c)) {
        if (n < capacity) out[n++] = (char)c;
        c = nextByte(r);
    }
    // The white space that ended the word stays unread, so a following readLine or skipLine still
    // sees the line feed.
    giveBack(r, c);
    out[n] = '\0';
    return READ_OK;
}

// Accumulates digits from first on, wrapping in 32 bits; the byte that ends them is given
// back. *tooLong is set when the digits say more than 32 bits hold.
static uint32_t takeDigits(TextReader* r, int first, uint32_t base, int* tooLong) {
    uint32_t value = 0;
    int c = first;
    *tooLong = 0;
    while (base == 16 ? isHexDigit(c) : isDecimalDigit(c)) {
        uint32_t digit = (uint32_t)hexValue(c);
        if (value > (UINT32_MAX - digit) / base) *tooLong = 1;
        value = value * base + digit;
        c = nextByte(r);
    }
    giveBack(r, c);
    return value;
}

// The sign and the magnitude of a decimal number, as readDecimal reads it.
static int readSignedDigits(TextReader* r, int* negative, uint32_t* magnitude, int* tooLong) {
    int c = skipWhite(r);
    if (c < 0) return READ_END;
    *negative = 0;
    if (c == '+' || c == '-') {
        int d = nextByte(r);
        if (!isDecimalDigit(d)) {
            giveBack(r, d);
            giveBack(r, c);
            return READ_NOTHING;
        }
        *negative = c == '-';
        c = d;
    } else if (!isDecimalDigit(c)) {
        giveBack(r, c);
        return READ_NOTHING;
    }
    *magnitude = takeDigits(r, c, 10, tooLong);
    return READ_OK;
}

int readDecimal(TextReader* r, int32_t* value) {
    int negative, tooLong;
    uint32_t magnitude;
    int result = readSignedDigits(r, &negative, &magnitude, &tooLong);
    if (result == READ_OK) *value = (int32_t)(negative ? 0u - magnitude : magnitude);
    return result;
}

int readDecimalSaturated(TextReader* r, int32_t low, int32_t high, int32_t* value) {
    int negative, tooLong;
    uint32_t magnitude;
    int result = readSignedDigits(r, &negative, &magnitude, &tooLong);
    if (result != READ_OK) return result;
    if (negative && magnitude != 0) {
        uint32_t room = low < 0 ? 0u - (uint32_t)low : 0;  // how far below 0 the range goes
        *value = tooLong || magnitude > room ? low : (int32_t)(0u - magnitude);
    } else {
        *value = tooLong || magnitude > (uint32_t)high ? high : (int32_t)magnitude;
    }
    return READ_OK;
}

int readHex(TextReader* r, uint32_t* value) {
    int c = skipWhite(r);
    if (c < 0) return READ_END;
    if (c == '0') {
        int x = nextByte(r);
        if (x == 'x' || x == 'X') {
            int d = nextByte(r);
            if (!isHexDigit(d)) {
                // "0x" with no digits behind it: the 0 is the number, the x stays.
                giveBack(r, d);
                giveBack(r, x);
                *value = 0;
                return READ_OK;
            }
            c = d;
        } else {
            giveBack(r, x);
        }
    }
    if (!isHexDigit(c)) {
        giveBack(r, c);
        return READ_NOTHING;
    }
    int tooLong;
    *value = takeDigits(r, c, 16, &tooLong);
    return READ_OK;
}

int readLine(TextReader* r, char* out, int limit) {
    int n = 0;
    while (n < limit) {
        int c = nextByte(r);
        if (c < 0) break;
        out[n++] = (char)c;
        if (c == LINE_FEED) break;
    }
    out[n] = '\0';
    return n;
}

int skipLine(TextReader* r, int limit) {
    int n = 0;
    while (n < limit) {
        int c = nextByte(r);
        if (c < 0) break;
        n++;
        if (c == LINE_FEED) break;
    }
    return n;
}

int skipWholeLine(TextReader* r) {
    int n = 0;
    int c;
    while ((c = nextByte(r)) >= 0) {
        n++;
        if (c == LINE_FEED) break;
    }
    return n;
}

// Trailing white space counts as content here, since nothing is skipped before the test.
int readerAtEnd(TextReader* r) {
    int c = nextByte(r);
    if (c < 0) return 1;
    giveBack(r, c);
    return 0;
}

void dropLastChar(char* s) {
    size_t n = strlen(s);
    if (n > 0) s[n - 1] = '\0';
}

void copyCut(char* out, const char* src, int capacity) {
    int n = 0;
    while (n < capacity && src[n] != '\0') {
        out[n] = src[n];
        n++;
    }
    out[n] = '\0';
}

int32_t decimalPrefix(const char* s) {
    int negative = 0;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    uint32_t magnitude = 0;
    for (; isDecimalDigit((unsigned char)*s); s++)
        magnitude = magnitude * 10 + (uint32_t)(*s - '0');
    // Negating while unsigned lets "-2147483648" through without signed overflow.
    return (int32_t)(negative ? 0u - magnitude : magnitude);
}
