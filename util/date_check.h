// Validation of a date typed into a field (MM/DD/YY or MM-DD-YYYY), and leap years.
#ifndef TOLVEK_UTIL_DATE_CHECK_H
#define TOLVEK_UTIL_DATE_CHECK_H

#include <stdint.h>

// 0 for a valid MM/DD/YY (or MM-DD-YYYY) date, else the 1-based position to correct.
int16_t validDate(char* s);
int16_t isLeapYear(const char* s);

#endif
