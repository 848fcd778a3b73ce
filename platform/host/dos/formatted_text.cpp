/*
 * Formats into a stack buffer first and, when the text does not fit, again into the string at its
 * full length.
 */
#include "platform/host/dos/formatted_text.h"

#include <stdio.h>

bool formatText(std::string* out, const char* format, va_list args) {
    char small[512];
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs this copy.
    va_copy(again, args);
    int length = vsnprintf(small, sizeof small, format, args);
    if (length < 0) {
        va_end(again);
        return false;
    }
    // 511 characters fit; 512 would leave no room for the null.
    if (size_t(length) < sizeof small) {
        out->assign(small, size_t(length));
    } else {
        out->resize(size_t(length) + 1);
        vsnprintf(out->data(), out->size(), format, again);
        out->resize(size_t(length));
    }
    va_end(again);
    return true;
}
