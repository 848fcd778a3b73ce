#include "util/random.h"

#include <stdio.h>
#include <string.h>

#include "platform/pc.h"

enum : int32_t {
    MODULUS = 1000000000,
    TABLE_SIZE = 97,     // entries 1 to 97; index 0 unused
    LAG_SIZE = 55,       // entries 1 to 55 are the lagged state
    SHUFFLE_FIRST = 56,  // entries 56 to 97 shuffle the output
    SHUFFLE_SIZE = 42,
    SEED_FACTOR = 8171717,
    POSITION_FACTOR = 997,
    WARM_UP_ROUNDS = 997,
    WARM_UP_SECOND = 12,
    FIRST_INDEX_START = 55,
    SECOND_INDEX_START = 24,
    LAST_OUTPUT_START = 77,
    SEED_TEXT_SIZE = 256,
};

// All zero until seeded; the indices start in range so that an early draw reads no stray entry.
static int32_t table[TABLE_SIZE + 1];
static int16_t firstIndex = FIRST_INDEX_START, secondIndex = SECOND_INDEX_START;
static int32_t lastOutput = LAST_OUTPUT_START;

static const char* const weekdayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The calendar seconds, the ctime text of the same moment, the time of day and the date,
// standing four times in a row.
static void buildSeedText(char* text, size_t size) {
    int32_t now = dosTime();
    DosDateTime t;
    dosLocalTime(&t);
    char timeOfDay[9], date[9];
    dosTimeOfDay(timeOfDay);
    dosDateText(date);
    const char* weekday = t.weekday < 7 ? weekdayNames[t.weekday] : "???";
    const char* month = t.month >= 1 && t.month <= 12 ? monthNames[t.month - 1] : "???";
    int n = snprintf(text, size, "%ld%s %s %02d %02d:%02d:%02d %04d\n%s%s", (long)now, weekday,
                     month, (int)t.day, (int)t.hour, (int)t.minute, (int)t.second, (int)t.year,
                     timeOfDay, date);
    if (n < 0 || (size_t)n * 4 >= size) n = (int)(size / 4) - 1;
    text[n] = '\0';
    memcpy(text + n, text, (size_t)n);
    memcpy(text + 2 * n, text, 2 * (size_t)n);
    text[4 * n] = '\0';
}

static int16_t stepDown(int16_t index, int16_t wrapTo) { return index == 1 ? wrapTo : index - 1; }

static int32_t subtractModulo(int32_t a, int32_t b) {
    int32_t x = a - b;
    return x < 0 ? x + MODULUS : x;
}

void randomSeed(void) {
    char text[SEED_TEXT_SIZE];
    buildSeedText(text, sizeof text);
    size_t length = strlen(text);
    for (int i = 1; i <= TABLE_SIZE; i++) {
        int32_t c = (size_t)i < length ? (int8_t)text[i] : 0;
        table[i] = c * SEED_FACTOR + i * POSITION_FACTOR;
    }
    int16_t n = TABLE_SIZE, j = WARM_UP_SECOND;
    for (int round = 0; round < WARM_UP_ROUNDS; round++) {
        table[n] = subtractModulo(table[n], table[j]);
        n = stepDown(n, TABLE_SIZE);
        j = stepDown(j, TABLE_SIZE);
    }
    firstIndex = FIRST_INDEX_START;
    secondIndex = SECOND_INDEX_START;
    lastOutput = LAST_OUTPUT_START;
}

int32_t randomNext(void) {
    int32_t x = subtractModulo(table[firstIndex], table[secondIndex]);
    table[firstIndex] = x;
    firstIndex = stepDown(firstIndex, LAG_SIZE);
    secondIndex = stepDown(secondIndex, LAG_SIZE);
    int k = SHUFFLE_FIRST + lastOutput % SHUFFLE_SIZE;
    int32_t result = table[k];
    table[k] = x;
    lastOutput = result;
    return result;
}

int16_t randomRange(int16_t lo, int16_t hi) {
    int32_t width = (int16_t)(hi - lo + 1);
    if (width == 0) return lo;  // a range of 65536 values: no division by zero
    return (int16_t)(lo + randomNext() % width);
}
