// Bytes of every value, the same in every run, for files the program must read without
// harm: a linear congruential generator's high bytes.
#ifndef TOLVEK_TESTS_SUPPORT_PROGRAM_JUNK_BYTES_H
#define TOLVEK_TESTS_SUPPORT_PROGRAM_JUNK_BYTES_H

#include <stddef.h>
#include <stdint.h>

#include <string>

inline std::string pseudoRandomBytes(size_t size, uint32_t seed = 12345) {
    std::string s(size, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < size; i++) {
        x = x * 1103515245u + 12345u;
        s[i] = char(x >> 24);
    }
    return s;
}

// The bytes as one line: every line feed and end-of-file mark (Ctrl-Z) replaced by `stand`.
inline std::string withoutLineEnds(std::string bytes, char stand) {
    for (char& c : bytes)
        if (c == '\n' || c == '\x1a') c = stand;
    return bytes;
}

#endif
