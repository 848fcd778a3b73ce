// The masked field editor and the plain line input.
//
// A field is a blank-filled buffer whose length is fixed when the edit starts; typing
// overwrites it in place and the terminator never moves while the caller types. A template
// laid over the buffer marks input positions with mask characters; every other template
// character is a literal that is drawn, stored and stepped over.
#include "term/field_input.h"

#include <string.h>

#include "platform/pc.h"
#include "serial/transmit.h"
#include "session/input_dispatch.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "session/time_limits.h"
#include "term/output.h"

uint8_t echoDots;
int16_t fieldFirst, fieldLast, fieldCursor;

enum : int16_t {
    CHAR_BACKSPACE = 8,
    CHAR_DELETE = 127,  // what most terminals send for their Backspace key
    CHAR_ENTER = 13,
    CHAR_PRINTABLE_FIRST = 32,  // blank
    CHAR_PRINTABLE_LAST = 126,  // tilde
};
enum { VALIDATE_TRIES = 5 };  // the fifth rejection ends the edit

// ---- buffer helpers --------------------------------------------------------------------

void fillField(char* buf, int16_t size) {
    if (size < 1)  // not even room for the terminator
        return;
    memset(buf, ' ', size - 1);
    buf[size - 1] = '\0';
}

char* trimTrailing(char* s) {
    size_t n = strlen(s);
    while (n > 0 && s[n - 1] == ' ') s[--n] = '\0';
    return s;
}

int isMaskChar(int c) {
    return c == '9' || c == 'A' || c == 'a' || c == 'X' || c == 'x' || c == '#';
}

static int isPrintable(int16_t key) {
    return key >= CHAR_PRINTABLE_FIRST && key <= CHAR_PRINTABLE_LAST;
}

static int isEraseKey(int16_t key) { return key == CHAR_BACKSPACE || key == CHAR_DELETE; }

static int isAsciiLetter(int16_t key) {
    return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
}

// Keys 128 and up, extended keys and negative codes all fall outside the printable range,
// so a key with bit 7 set is never accepted. '#' marks an input position that no key fits.
int maskAccepts(int16_t key, int m) {
    if (!isPrintable(key)) return 0;
    switch (m) {
    case '9': return key >= '0' && key <= '9';
    case 'A':
    case 'a':
        return isAsciiLetter(key) || key == ' ' || key == '\'' || key == '.' || key == ':' ||
               key == ';';
    case 'X':
    case 'x': return 1;
    default: return 0;
    }
}

// ---- waiting for a key -----------------------------------------------------------------

// The session's own ways out (time, inactivity, carrier, operator keys) act inside these.
static int16_t waitForKey(void) {
    int16_t key;
    while ((key = readKey()) == KEY_NONE) checkIdle();
    return key;
}

static int16_t fieldLength(const char* buf, const char* mask) {
    size_t b = strlen(buf), m = strlen(mask);
    return (int16_t)(b < m ? b : m);
}

// ---- one editing pass ------------------------------------------------------------------

static void findInputPositions(const char* mask, int16_t n) {
    fieldFirst = -1;
    fieldLast = -1;
    for (int16_t i = 0; i < n; i++) {
        if (!isMaskChar(mask[i])) continue;
        if (fieldFirst < 0) fieldFirst = i;
        fieldLast = i;
    }
    if (fieldFirst < 0)  // no input position: fieldCursor never reaches fieldLast
        fieldFirst = 0;
}

// Backspace over literals keeps them on the screen and in the buffer; the first input
// position reached is erased.
static void backOverField(char* buf, const char* mask) {
    while (fieldCursor > fieldFirst) {
        fieldCursor--;
        if (!isMaskChar(mask[fieldCursor])) {
            cursorLeft(1, 1);
            continue;
        }
        cursorLeft(0, 1);
        buf[fieldCursor] = ' ';
        return;
    }
}

static void typeIntoField(char* buf, const char* mask, int16_t key) {
    if (fieldCursor < 0 || fieldCursor > fieldLast || !maskAccepts(key, mask[fieldCursor])) return;
    buf[fieldCursor] = (char)key;
    sendChar(echoDots ? '.' : key);
    fieldCursor++;
    while (fieldCursor <= fieldLast && !isMaskChar(mask[fieldCursor])) sendChar(buf[fieldCursor++]);
}

int16_t editPass(char* buf, const char* mask, int16_t start) {
    int16_t n = fieldLength(buf, mask);
    findInputPositions(mask, n);
    fieldCursor = fieldFirst;
    if (start != -1) fieldCursor = start > n ? n : start;  // never beyond the buffer's end
    for (;;) {
        lastActivity = dosTime();  // every key, taken or ignored, restarts the idle limit
        int16_t key = waitForKey();
        if (key == KEY_STATUS_REDRAWN) sendColour(COLOUR_WHITE);
        else if (key == CHAR_ENTER) return fieldCursor;
        else if (isEraseKey(key)) backOverField(buf, mask);
        else typeIntoField(buf, mask, key);
    }
}

// ---- the editor ------------------------------------------------------------------------

// Draws the field over the template, storing its literals; returns the characters drawn.
static int16_t drawTemplateField(char* buf, const char* templ) {
    int16_t k = 0;
    for (; templ[k] != '\0' && buf[k] != '\0'; k++) {
        if (!isMaskChar(templ[k])) buf[k] = templ[k];
        sendChar((uint8_t)buf[k]);
    }
    return k;
}

// Without a template the cursor is taken to stand after the text already in the buffer.
static int16_t untemplatedStart(const char* buf) {
    int16_t len = (int16_t)strlen(buf);
    int16_t start;
    if (buf[0] == ' ') start = 0;
    else {
        start = len;
        while (start > 0 && buf[start - 1] == ' ') start--;
        if (start == len) start = len - 1;
    }
    return start <= 0 ? 1 : start;
}

static void buildMask(char* mask, const char* buf, int16_t lettersOnly) {
    size_t n = strlen(buf);
    if (n > FIELD_MAX) n = FIELD_MAX;
    memset(mask, lettersOnly ? 'A' : 'X', n);
    mask[n] = '\0';
}

static void echoLeadingLiterals(const char* buf, const char* mask) {
    for (int16_t i = 0; mask[i] != '\0' && buf[i] != '\0' && !isMaskChar(mask[i]); i++)
        sendChar((uint8_t)buf[i]);
}

// Puts the screen cursor from index p onto index v - 1 (never past the buffer's end) and
// returns where the next pass starts.
static int16_t placeCursorForCorrection(const char* buf, const char* mask, int16_t p, int16_t v) {
    int16_t n = fieldLength(buf, mask);
    if (v < 1) v = 1;
    if (v - 1 > n) v = n + 1;
    if (p >= v) cursorLeft(1, p - v + 1);
    for (int16_t i = p; i <= v - 2; i++) sendChar((uint8_t)buf[i]);
    return v - 1;
}

static int16_t validationLoop(char* buf, const char* mask, int16_t start, FieldValidator validate) {
    for (int rejections = 0;;) {
        int16_t p = editPass(buf, mask, start);
        int16_t v = validate ? validate(buf) : 0;
        if (v == 0) {
            newLines(1);
            return p;
        }
        if (++rejections == VALIDATE_TRIES) return -1;
        start = placeCursorForCorrection(buf, mask, p, v);
    }
}

// Packing keeps the characters typed at input positions; it never lengthens the text, so
// it works in place.
static void packField(char* buf, const char* templ) {
    if (templ) {
        int16_t out = 0;
        for (int16_t i = 0; templ[i] != '\0' && buf[i] != '\0'; i++)
            if (isMaskChar(templ[i])) buf[out++] = buf[i];
        buf[out] = '\0';
    }
    trimTrailing(buf);
}

int16_t editField(char* buf, const char* templ, int16_t compact, FieldValidator validate,
                  int16_t lettersOnly) {
    char mask[FIELD_MAX + 1];
    const char* useMask = templ;
    int16_t start = -1;
    sendColour(COLOUR_WHITE);
    if (templ) {
        showCursor(0);
        int16_t drawn = drawTemplateField(buf, templ);
        if (drawn > 0) cursorLeft(1, drawn);
        showCursor(1);
    } else {
        buildMask(mask, buf, lettersOnly);
        useMask = mask;
        start = untemplatedStart(buf);
    }
    echoLeadingLiterals(buf, useMask);
    int16_t result = validationLoop(buf, useMask, start, validate);
    if (compact) packField(buf, templ);
    return result;
}

// ---- the line input --------------------------------------------------------------------

// Its echo goes to standard output locally, and byte by byte to the caller.
static void echoLineChar(int16_t key) {
    dosPutchar(key);
    if (!localMode) comPutByte((uint8_t)key);
}

void lineInput(char* buf) {
    sendColour(COLOUR_WHITE);
    size_t size = strlen(buf), i = 0;
    lastActivity = dosTime();  // the idle limit runs from the start of the input
    for (;;) {
        int16_t key = waitForKey();
        if (key == KEY_STATUS_REDRAWN) sendColour(COLOUR_WHITE);
        else if (key == CHAR_ENTER) break;
        else if (isEraseKey(key)) {
            if (i == 0) continue;
            eraseChars(1);
            buf[--i] = ' ';
        } else if (i < size && isPrintable(key)) {
            buf[i++] = (char)key;
            echoLineChar(key);
        }
    }
    trimTrailing(buf);
    newLines(1);
}
