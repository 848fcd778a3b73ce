// Date validation for MM/DD/YY (or MM-DD-YYYY) text typed by a caller, in the shape of a
// field editor's validation routine: 0 accepts, else the 1-based position to correct.
#include "util/date_check.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include "term/delays.h"

enum {
    POS_MONTH = 1,  // where the month begins in MM/DD/YY
    POS_DAY = 4,    // where the day begins
};
enum { SEPARATOR_1 = 2, SEPARATOR_2 = 5 };  // the only places a non-digit may stand

// Reads one decimal integer as "%d" does (leading blanks, an optional sign); 0 when there
// is none. Values beyond 16 bits are held at the 16-bit limits.
static int readInteger(const char** s, int16_t* out) {
    char* end;
    long v = strtol(*s, &end, 10);
    if (end == *s) return 0;
    if (v > INT16_MAX) v = INT16_MAX;
    if (v < INT16_MIN) v = INT16_MIN;
    *out = (int16_t)v;
    *s = end;
    return 1;
}

// "%d<sep>%d<sep>%d": fills as many of the three as it reads, in order.
static int readThree(const char* s, char sep, int16_t* values) {
    int count = 0;
    while (count < 3 && readInteger(&s, &values[count])) {
        count++;
        if (count < 3 && *s++ != sep) break;
    }
    return count;
}

static int32_t fullYear(int32_t year) {
    if (year < 100) year += 1900;
    if (year < 1000) year += 2000;
    return year;
}

// Positions past the 16-bit range are reported as the last one it can hold.
static int16_t firstBadCharacter(const char* s) {
    for (size_t i = 0; s[i] != '\0'; i++) {
        if (i == SEPARATOR_1 || i == SEPARATOR_2) continue;
        if (!isdigit((unsigned char)s[i])) return i + 1 > INT16_MAX ? INT16_MAX : (int16_t)(i + 1);
    }
    return 0;
}

static int16_t daysOk(int16_t month, int16_t day, int32_t year) {
    if (day < 1 || day > 31) return 0;
    if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11)) return 0;
    if (month == 2 && day >= 29) {
        char yearText[12];
        snprintf(yearText, sizeof yearText, "%ld", (long)year);
        if (!isLeapYear(yearText) || day > 29) return 0;
    }
    return 1;
}

static int16_t reject(int16_t position) {
    badInputAlert();
    return position;
}

int16_t validDate(char* s) {
    int16_t bad = firstBadCharacter(s);
    if (bad) return reject(bad);
    int16_t values[3] = {0, 0, 0};  // month, day, year
    if (readThree(s, '/', values) < 3) readThree(s, '-', values);
    int16_t month = values[0], day = values[1];
    int32_t year = fullYear(values[2]);
    if (month < 1 || month > 12) return reject(POS_MONTH);
    if (!daysOk(month, day, year)) return reject(POS_DAY);
    return 0;
}

int16_t isLeapYear(const char* s) {
    int16_t typed = 0;
    readInteger(&s, &typed);
    int32_t year = fullYear(typed);
    if (year % 400 == 0) return 1;
    if (year % 100 == 0) return 0;
    return year % 4 == 0;
}
