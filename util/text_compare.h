// Text compared as DOS programs compare names and passwords: letter case aside.
#ifndef TOLVEK_UTIL_TEXT_COMPARE_H
#define TOLVEK_UTIL_TEXT_COMPARE_H

#include <string.h>

// Nonzero when a and b are the same text apart from the case of the letters a to z.
int sameTextIgnoringCase(const char* a, const char* b);
// The same for n bytes that need no terminator.
int sameBytesIgnoringCase(const char* a, const char* b, size_t n);

#endif
