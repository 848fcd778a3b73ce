// Formatting into a buffer, for the DOS build: %s %d %i %u %ld %lu %x %c %%, the flags
// '-' and '0', a width and a precision for strings. Output always ends with a NUL.
#ifndef TOLVEK_DOS_STDIO_H
#define TOLVEK_DOS_STDIO_H

#include <stdarg.h>
#include <stddef.h>

extern "C" {
int snprintf(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int vsnprintf(char* out, size_t size, const char* format, va_list args);
}

#endif
