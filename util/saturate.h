// Sums kept in a 16-bit field stop at the field's ends instead of wrapping round: minutes
// added to a caller's time never take any away.
#ifndef TOLVEK_UTIL_SATURATE_H
#define TOLVEK_UTIL_SATURATE_H

#include <stdint.h>

static inline int16_t saturateShort(int32_t value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return (int16_t)value;
}

#endif
