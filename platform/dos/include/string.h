// The string functions the program uses, for the DOS build (no host C library there).
#ifndef TOLVEK_DOS_STRING_H
#define TOLVEK_DOS_STRING_H

#include <stddef.h>

extern "C" {
size_t strlen(const char* s);
size_t strnlen(const char* s, size_t limit);
int strcmp(const char* a, const char* b);
int strncmp(const char* a, const char* b, size_t limit);
void* memset(void* to, int value, size_t count);
void* memcpy(void* to, const void* from, size_t count);
void* memmove(void* to, const void* from, size_t count);
int memcmp(const void* a, const void* b, size_t count);
void* memchr(const void* s, int value, size_t count);
}

#endif
