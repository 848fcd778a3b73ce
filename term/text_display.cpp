// The text file shown before the gate, paged with MORE prompts on both channels.
#include "term/text_display.h"

#include <string.h>

#include "platform/pc.h"
#include "serial/rx_ring.h"
#include "session/caller_keys.h"
#include "session/bios_keyboard.h"
#include "session/input_dispatch.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "term/output.h"
#include "term/page_prompts.h"
#include "util/file_test.h"

uint8_t pagingOn, pagingStop, nonStop, promptStyle, redisplayWanted;

enum {
    READ_BUFFER_SIZE = 4096,
    NAME_SIZE = 39 + 1,  // the working name with its "G"
    CTRL_K = 11,
    CTRL_X = 24,
    CTRL_Z = 26,  // shown nowhere; reading goes on after it
    FIRST_NO_PAGING = '{',
    FIRST_ANY_KEY = '@',
};

static int isAbortKey(int16_t key) { return key == CTRL_K || key == CTRL_X; }

// An ANSI caller gets NAME + "G" when that file exists. A name that leaves no room for the
// "G" in the working copy has no companion.
static const char* chooseFile(const char* name, char* companion) {
    size_t length = strlen(name);
    if (!ansiMode || length + 2 > NAME_SIZE) return name;
    memcpy(companion, name, length);
    companion[length] = 'G';
    companion[length + 1] = '\0';
    return fileMissing(companion) == 0 ? companion : name;
}

// The first byte may be a control code that sets how the file is paged.
static void readFirstByte(DosFile* f) {
    int c = dosFgetc(f);
    if (c == FIRST_NO_PAGING) {
        pagingOn = 0;
    } else if (c == FIRST_ANY_KEY) {
        promptStyle = PROMPT_ANY_KEY;
    } else if (c >= 0) {
        if (c != CTRL_Z) sendFileChar(c);
        promptStyle = PROMPT_MORE_REDISPLAY;
    }
}

// A key typed while the file scrolls: 1 when it is an abort key that ends the display.
// Other keys are dropped, except extended local keys, which keyPending does not report and
// which stay for moreCheck.
static int takeTypedKey(void) {
    if (keyPending() == 0) return 0;
    int16_t key = 0;
    uint8_t character, scan;
    if (keyboardPeek(&character, &scan)) {
        key = readLocalKey();
        if (nonStop && !isAbortKey(key)) return 0;
    }
    if (!localMode && !comEmpty()) {
        key = callerKey();  // a cursor key is dropped whole, never a byte at a time
        if (nonStop && !isAbortKey(key)) return 0;
    }
    return isAbortKey(key);
}

static void showBody(DosFile* f) {
    while (!pagingStop) {
        int c = dosFgetc(f);
        if (c < 0) break;
        if (c != CTRL_Z) sendFileChar(c);
        if (redisplayWanted) {
            dosRewind(f);
            redisplayWanted = 0;
        }
        if (promptStyle == PROMPT_ANY_KEY) continue;
        if (takeTypedKey()) {
            lineCount = 0;
            newLines(1);
            break;
        }
    }
}

void showFile(const char* name) {
    char companion[NAME_SIZE];
    const char* path = chooseFile(name, companion);
    newLines(1);
    updateStatusClock();
    DosFile* f = dosFopen(path, "rb");
    if (!f) return;
    char* buffer = (char*)dosAlloc(READ_BUFFER_SIZE);
    if (buffer) dosSetBuffer(f, buffer, READ_BUFFER_SIZE);  // else the default buffering

    pagingOn = 1;
    pagingStop = 0;
    nonStop = 0;
    lineCount = 0;
    sendColour(COLOUR_NORMAL);
    readFirstByte(f);
    showCursor(0);
    showBody(f);

    pagingOn = 0;
    showCursor(1);
    dosFclose(f);
    if (buffer) dosFree(buffer);
    promptStyle = PROMPT_MORE;
    redisplayWanted = 0;
    newLines(1);
}

// The operator's page and function keys act at every line end, even while text flows.
static int isOperatorPeekKey(uint8_t scan) {
    return (scan >= SCAN_F1 && scan <= SCAN_F10) || scan == SCAN_HOME || scan == SCAN_PGUP ||
           scan == SCAN_END || scan == SCAN_PGDN;
}

static void actOnOperatorKey(void) {
    uint8_t character, scan;
    if (keyboardPeek(&character, &scan) && isOperatorPeekKey(scan)) readKey();
}

// N stops the display before its newline goes out: that newline ends a line too, and with a
// page of one line (or a page length no count reaches) it is itself a page boundary.
static void askMore(void) {
    int16_t answer = morePrompt(promptStyle);
    if (answer == 'N') {
        pagingStop = 1;
        nonStop = 0;
        newLines(1);
    } else if (answer == 'C') {
        nonStop = 1;
    } else if (answer == 'R') {
        redisplayWanted = 1;
    }
}

// Set for the whole of a page prompt, its answer's output included. Whatever a prompt sends
// or lets happen (its answer's newline, a chat or a status page from the operator's keys)
// ends lines through moreCheck, and a page boundary there would open a prompt inside the
// prompt, without end. While it is set moreCheck returns at once, so a prompt is never
// entered from inside a prompt and the stack holds at most one.
static uint8_t pagePromptOpen;

// The closing lines of an ending page nowhere: a page prompt there would wait for a key and
// check the limits, which would end the session again.
void moreCheck(void) {
    if (sessionEnding || pagePromptOpen) return;
    lineCount++;
    actOnOperatorKey();
    if (lineCount < pageLength) return;
    lineCount = 0;
    if (pageLength == 0) nonStop = 1;
    if (nonStop && keyPending() != 0 && isAbortKey(readKey())) nonStop = 0;
    if (nonStop) return;
    lastActivity = dosTime();
    if (!pagingOn || pagingStop) return;
    pagePromptOpen = 1;
    showCursor(1);
    if (promptStyle == PROMPT_ANY_KEY) pressAnyKey();
    else askMore();
    showCursor(0);
    pagePromptOpen = 0;
}
