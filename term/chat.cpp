// The operator's chat with the caller: both sides typed in two colours, lines wrapped at word
// boundaries, the whole minutes spent given back to the caller.
#include "term/chat.h"

#include <string.h>

#include "platform/pc.h"
#include "serial/rx_ring.h"
#include "serial/transmit.h"
#include "session/caller_keys.h"
#include "session/bios_keyboard.h"
#include "session/input_dispatch.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "session/time_limits.h"
#include "term/output.h"
#include "util/saturate.h"

uint8_t chatWidth;
int8_t chatColumn;
int8_t chatWordIndex;
char chatWord[90];
int32_t chatStartTime, chatEndTime;

enum : int {
    CHAT_WIDTH = 76,
    KEY_BACKSPACE = 8,
    KEY_LINE_FEED = 10,
    KEY_CTRL_K = 11,
    KEY_ENTER = 13,
    KEY_CTRL_X = 24,
    KEY_ESC = 27,
    KEY_SPACE = 32,
    KEY_DELETE = 127,
    LAST_CHARACTER = 255,
    SECONDS_PER_MINUTE = 60,
};

// The word to wrap is the key that reached the wrap column alone: nothing of it is on the
// old line yet, so nothing is erased there.
static uint8_t wrapKeyAlone;

static int isErase(int c) { return c == KEY_BACKSPACE || c == KEY_DELETE; }

// Collection starts after a space; a space at the end of a full line ends the line instead.
// Returns the key to act on.
static int collectWordKey(int c) {
    if (c == KEY_SPACE) {
        memset(chatWord, 0, sizeof chatWord);
        chatWordIndex = 1;
        if (chatColumn >= chatWidth) {
            chatWordIndex = 0;
            return KEY_ENTER;
        }
    } else if (chatWordIndex != 0 && !isErase(c) && chatWordIndex < (int8_t)sizeof chatWord) {
        chatWord[chatWordIndex - 1] = (char)c;
        chatWordIndex++;
    }
    return c;
}

static void eraseOne(void) {
    if (chatColumn <= 0) return;
    eraseChars(1);
    chatColumn--;
    if (chatWordIndex > 0) chatWordIndex--;
}

static void showKey(int c) {
    if (chatColumn >= chatWidth && c != KEY_ENTER) {
        wrapKeyAlone = chatWordIndex == 0;
        if (wrapKeyAlone) {
            memset(chatWord, 0, sizeof chatWord);
            chatWord[0] = (char)c;
            chatWordIndex = 2;
        }
        chatWrapWord();
        return;
    }
    sendChar(c);
    chatColumn++;
}

// Enter shows as carriage return and line feed on both channels; the local line feed goes
// through the standard output stream.
static void endChatLine(void) {
    dosPutchar(KEY_LINE_FEED);
    if (!localMode) comPutByte(KEY_LINE_FEED);
    chatColumn = 0;
    chatWordIndex = 0;
    chatWord[0] = '\0';
}

void chatChar(int c) {
    c = collectWordKey(c);
    if (isErase(c)) {
        eraseOne();
        return;
    }
    showKey(c);
    if (c == KEY_ENTER) endChatLine();
}

// The word's last character is the key that reached the wrap column and is not shown yet;
// the rest of it and the space before it are taken off the old line. A wrap counts as a
// line for the page count, but no page check is made.
void chatWrapWord(void) {
    int length = chatWordIndex > 1 ? chatWordIndex - 1 : 0;
    chatWord[length] = '\0';
    if (!wrapKeyAlone) {
        for (int i = 0; i < length; i++) eraseChars(1);
    }
    wrapKeyAlone = 0;
    sendText("\r\n");
    sendText(chatWord);
    lineCount++;
    chatColumn = (int8_t)length;
    chatWordIndex = 0;
    chatWord[0] = '\0';
}

// Only whole minutes are given back, truncated toward zero.
void chatClock(int16_t start) {
    if (start) {
        chatStartTime = dosTime();
        return;
    }
    chatEndTime = dosTime();
    timeAdjust = saturateShort(timeAdjust + (chatEndTime - chatStartTime) / SECONDS_PER_MINUTE);
    checkTimeLeft();
}

static void openChat(void) {
    chatActive = 1;
    chatWidth = CHAT_WIDTH;
    chatColumn = 0;
    chatWordIndex = 0;
    chatClock(1);
    sendColour(COLOUR_GREEN);
    newLines(2);
    sendLine("Hi, This Is ", 0, 0);
    sendLine(SessionInfo.operatorName, 1, 1);
    newLines(1);
}

// The caller may not end the chat with Esc (the first byte of every cursor key): it is
// shown like any other byte. Ctrl-X from either side ends the chat.
static int endsPass(int key, int fromCaller) {
    if (key == KEY_ESC) return !fromCaller;
    return key == KEY_CTRL_X || key == KEY_CTRL_K;
}

// The operator's keys, in green. readKey serves the caller's ring first, so caller bytes
// that arrive meanwhile are shown in green too. Esc, Ctrl-X and Ctrl-K end the pass unseen.
// A status page drawn meanwhile (-2) takes the colour back; other keys without a character
// (Ctrl-F10) have nothing to show.
static int localPass(int last) {
    uint8_t character, scan;
    if (!keyboardPeek(&character, &scan)) return last;
    sendColour(COLOUR_GREEN);
    while (keyboardPeek(&character, &scan)) {
        // Whether the key came from the caller is told by the ring's tail moving: a byte can
        // still arrive while readKey updates the clock, before it looks at the ring.
        uint8_t* tailBefore = rxRing.tail;
        int key = readKey();
        int fromCaller = !localMode && rxRing.tail != tailBefore;
        if (endsPass(key, fromCaller)) return key;
        if (key == KEY_STATUS_REDRAWN) sendColour(COLOUR_GREEN);
        if (key <= 0 || key > LAST_CHARACTER) continue;
        chatChar(key);
        last = key == KEY_ESC ? KEY_NONE : key;
    }
    return last;
}

// The caller's bytes, in white. Only Ctrl-X ends the chat from this side. A cursor or
// function key of his terminal is dropped whole: the chat only ever adds to its line, and
// the sequence echoed would move the cursor on both screens and write over the chat. With nothing
// waiting the carrier is checked instead, so a caller who hangs up while nobody types ends
// the call at once rather than holding the node until the operator presses a key.
static int remotePass(int last) {
    if (localMode) return last;
    if (comEmpty()) {
        comCheckCarrier();
        return last;
    }
    sendColour(COLOUR_WHITE);
    while (!comEmpty()) {
        int byte = callerKey();
        if (byte == KEY_CTRL_X) return byte;
        if (byte <= 0) continue;
        chatChar(byte);
        last = byte == KEY_ESC ? KEY_NONE : byte;
    }
    return last;
}

void operatorChat(void) {
    openChat();
    int last = KEY_NONE;
    while (last != KEY_ESC && last != KEY_CTRL_X) {
        last = localPass(last);
        if (last == KEY_ESC || last == KEY_CTRL_X) break;
        last = remotePass(last);
    }
    chatActive = 0;
    lastActivity = dosTime();
    chatClock(0);
    sendColour(COLOUR_NORMAL);
}
