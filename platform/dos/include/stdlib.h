// Number conversion, for the DOS build.
#ifndef TOLVEK_DOS_STDLIB_H
#define TOLVEK_DOS_STDLIB_H

#include <stddef.h>

extern "C" {
long strtol(const char* text, char** end, int base);
}

#endif
