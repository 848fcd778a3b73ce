// Names and passwords are compared ignoring letter case; only a to z fold, so bytes 128 and
// up compare as they are, whatever the host's locale.
#include "util/text_compare.h"

static int foldCase(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

int sameBytesIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (foldCase((unsigned char)a[i]) != foldCase((unsigned char)b[i])) return 0;
    return 1;
}

int sameTextIgnoringCase(const char* a, const char* b) {
    for (;; a++, b++) {
        if (foldCase((unsigned char)*a) != foldCase((unsigned char)*b)) return 0;
        if (*a == '\0') return 1;
    }
}
