// Local keystrokes as the bytes a program on the command interpreter's terminal reads: the
// character when the key has one, else the sequence an ANSI console sends for the key
// (TERM=ansi).
#ifndef TOLVEK_HOST_CHILD_KEYS_H
#define TOLVEK_HOST_CHILD_KEYS_H

#include <stdint.h>

#include <string>

std::string childBytesForKey(uint8_t scan, uint8_t character);

#endif
