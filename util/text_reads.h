// Reads of the configuration and drop file: words, numbers and lines from a text-mode file.
//
// A reader holds a little look-ahead of its own besides the file, so that a number read that
// finds no number gives back everything it looked at (a lone sign included), whatever the
// push-back depth of the file underneath.
#ifndef TOLVEK_UTIL_TEXT_READS_H
#define TOLVEK_UTIL_TEXT_READS_H

#include <stdint.h>

#include "platform/pc.h"

enum { LINE_READ_LIMIT = 98 };  // the longest line taken by one line read

struct TextReader {
    DosFile* file;
    int held[2];  // bytes looked at and given back, the next one last
    int heldCount;
};

void readerOpen(TextReader* r, DosFile* file);

// Result of a word or number read.
enum : int {
    READ_END = -1,     // the file ended before anything was found
    READ_NOTHING = 0,  // not a number: nothing stored, nothing taken but white space
    READ_OK = 1,
};

// Skips white space (blanks, tabs, line ends) and takes the characters up to the next white
// space. A word longer than capacity is cut there; the rest of it is read and dropped.
int readWord(TextReader* r, char* out, int capacity);

// Skips white space, then an optional sign and decimal digits. Overlong numbers wrap as
// 32-bit arithmetic does; the caller narrows the value to its field.
int readDecimal(TextReader* r, int32_t* value);
// As readDecimal, with a number outside low to high (however many digits it has) taken as
// the nearer end of the range.
int readDecimalSaturated(TextReader* r, int32_t low, int32_t high, int32_t* value);
// Skips white space, then hexadecimal digits, optionally behind 0x or 0X.
int readHex(TextReader* r, uint32_t* value);

// Takes up to limit characters, up to and including the line feed; a longer line leaves its
// remainder for the next read. Returns the count taken, 0 at the end of the file. out holds
// limit + 1 bytes.
int readLine(TextReader* r, char* out, int limit);
// As readLine with the text thrown away.
int skipLine(TextReader* r, int limit);
// Reads and drops everything up to and including the next line feed, however long.
int skipWholeLine(TextReader* r);
// True when the next read would find the end of the file.
int readerAtEnd(TextReader* r);

// Drops the last character of s, normally the line feed a line read kept.
void dropLastChar(char* s);
// Copies at most capacity characters of src into out (capacity + 1 bytes).
void copyCut(char* out, const char* src, int capacity);
// An optional sign and decimal digits at the start of s, stopping at the first other
// character; no digits give 0. Wraps as 32-bit arithmetic does.
int32_t decimalPrefix(const char* s);

#endif
