#include "term/output.h"

#include "platform/pc.h"
#include "serial/transmit.h"
#include "session/shared_state.h"
#include "term/text_display.h"

enum : uint8_t { BEL = 7, BACKSPACE = 8, LINE_FEED = 10, DIRECT_INPUT_REQUEST = 0xFF };

static const char CRLF[] = "\r\n";
static const char ERASE_STEP[] = "\b \b";
static const char ANSI_CURSOR_LEFT[] = "\x1b[1D";

// Direct console output with DL = FFh is a console input request, which would show nothing
// and take a waiting key; that one byte goes out through the standard output instead.
static void localByte(uint8_t c) {
    if (c == DIRECT_INPUT_REQUEST) dosPutchar(c);
    else dosDirectOut((char)c);
}

void localText(const char* s) {
    for (; *s != '\0'; s++) localByte((uint8_t)*s);
}

void sendText(const char* s) {
    localText(s);
    if (!localMode) comPutString(s);
}

void sendChar(int c) {
    localByte((uint8_t)c);
    if (!localMode) comPutByte((uint8_t)c);
}

void sendFileChar(int c) {
    sendChar(c);
    if (c == LINE_FEED) moreCheck();
}

void sendColour(const char* seq) {
    if (ansiMode) sendText(seq);
}

// Text, then the counted newline, then the bell: a page prompt comes before the beep.
void sendLine(const char* s, uint8_t bell, uint8_t newline) {
    sendText(s);
    if (newline == 1) newLines(1);
    if (bell == 1 && !localMode) comPutByte(BEL);
}

void newLines(uint8_t n) {
    for (uint8_t i = 0; i < n; i++) {
        sendText(CRLF);
        moreCheck();
    }
}

void eraseChars(int16_t n) {
    for (int16_t i = 0; i < n; i++) sendText(ERASE_STEP);
}

// One step at a time on both channels, never one cursor sequence with a count.
void cursorLeft(uint8_t move, int16_t n) {
    for (int16_t i = 0; i < n; i++) {
        if (move == 0) {
            sendText(ERASE_STEP);
        } else if (ansiMode) {
            sendText(ANSI_CURSOR_LEFT);
        } else {
            sendChar(BACKSPACE);
        }
    }
}
