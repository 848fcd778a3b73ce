// The command tail a helper hands the program it runs: its own arguments from `first` on,
// each after a space, as DOS's EXEC takes them. Arguments that would overflow the tail are
// left off whole.
#ifndef TOLVEK_TESTS_DOS_DIFF_PROGRAMS_COMMAND_TAIL_H
#define TOLVEK_TESTS_DOS_DIFF_PROGRAMS_COMMAND_TAIL_H

#include <stddef.h>
#include <string.h>

inline void joinArguments(int argc, char** argv, int first, char* tail, size_t size) {
    size_t used = 0;
    tail[0] = '\0';
    for (int i = first; i < argc; i++) {
        size_t n = strlen(argv[i]);
        if (used + n + 2 >= size) break;
        tail[used++] = ' ';
        memcpy(tail + used, argv[i], n);
        used += n;
        tail[used] = '\0';
    }
}

#endif
