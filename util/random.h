// Subtractive lagged-Fibonacci generator modulo 10^9 with an output shuffle.
#ifndef TOLVEK_UTIL_RANDOM_H
#define TOLVEK_UTIL_RANDOM_H

#include <stdint.h>

void randomSeed(void);
int32_t randomNext(void);                     // 0 to 999999999
int16_t randomRange(int16_t lo, int16_t hi);  // lo to hi inclusive

#endif
