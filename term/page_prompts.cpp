// The MORE prompts and "Press [Any Key] To Continue".
#include "term/page_prompts.h"

#include "platform/pc.h"
#include "session/caller_keys.h"
#include "session/input_dispatch.h"
#include "session/shared_state.h"
#include "session/time_limits.h"
#include "term/output.h"
#include "term/text_display.h"

struct PagePrompt {
    const char* ansi;
    const char* plain;
    const char* ansiErase;  // cursor back over the visible width, clear to the line's end
    int16_t width;          // visible characters
};

// Indexed by style, so the order must match the PROMPT_ constants. Each width equals the length of
// its plain text and the count in its erase sequence: 32, 45 and 28. A changed wording needs all
// three kept in step.
static const PagePrompt kPrompts[] = {
    {"\x1b[1;31;40mMORE - \x1b[33m[\x1b[31mY\x1b[33m]es, [\x1b[31mN\x1b[33m]o, "
     "[\x1b[31mC\x1b[33m]ontinous\x1b[0m ",
     "MORE - [Y]es, [N]o, [C]ontinous ", "\x1b[32D\x1b[K", 32},
    {"\x1b[1;31;40mMORE - \x1b[33m[\x1b[31mY\x1b[33m]es, [\x1b[31mN\x1b[33m]o, "
     "[\x1b[31mC\x1b[33m]ontinous, [\x1b[31mR\x1b[33m]edisplay\x1b[0m ",
     "MORE - [Y]es, [N]o, [C]ontinous, [R]edisplay ", "\x1b[45D\x1b[K", 45},
    {"\x1b[1;33;40mPress [\x1b[31mAny Key\x1b[33m] To Continue\x1b[0m ",
     "Press [Any Key] To Continue ", "\x1b[28D\x1b[K", 28},
};

enum : int16_t { KEY_ENTER = 13, KEY_CTRL_K = 11, KEY_CTRL_X = 24 };

static void showPrompt(uint8_t style) {
    const PagePrompt& p = kPrompts[style];
    sendLine(ansiMode ? p.ansi : p.plain, 0, 0);
}

// The line end that a line-at-a-time client sends with the answer is part of it.
static void takeAnswersLineEnd(int16_t key) {
    // Enter is left out because it is itself the line end.
    if (keyFromCaller && key != KEY_ENTER && !localMode) takeLineEndSentWithKey();
}

static void erasePrompt(uint8_t style) {
    const PagePrompt& p = kPrompts[style];
    // With ANSI one sequence clears the prompt; without it, width 32 means 32 rounds of backspace,
    // blank, backspace.
    if (ansiMode) sendColour(p.ansiErase);
    else eraseChars(p.width);
    sendColour(COLOUR_NORMAL);
}

static int moreAnswer(int16_t key, uint8_t style) {
    switch (key) {
    case KEY_ENTER:
    case ' ':
    case 'Y':
    case 'N':
    case 'C': return 1;
    // R answers only the prompt that offers it; elsewhere the wait goes on.
    case 'R': return style == PROMPT_MORE_REDISPLAY;
    default: return 0;
    }
}

int16_t morePrompt(uint8_t style) {
    // Keeps the index inside the table.
    if (style > PROMPT_MORE_REDISPLAY) style = PROMPT_MORE_REDISPLAY;
    showPrompt(style);
    int16_t key;
    do {
        // Either limit can end the session in here, in which case the prompt never returns. Unlike
        // pressAnyKey, this wait does not restart the inactivity count.
        checkIdle();
        key = readKey();
    } while (!moreAnswer(key, style));
    takeAnswersLineEnd(key);
    erasePrompt(style);
    return key;
}

static int anyKeyAnswer(int16_t key) {
    // Esc (27), Backspace (8) and the -2 of a redrawn status page fall outside, so the prompt
    // keeps waiting.
    return (key >= ' ' && key <= '~') || key == KEY_ENTER || key == KEY_CTRL_X || key == KEY_CTRL_K;
}

void pressAnyKey(void) {
    showPrompt(PROMPT_ANY_KEY);
    // The reader gets the full 240 seconds from the moment the prompt appears.
    lastActivity = dosTime();
    int16_t key;
    do {
        checkIdle();
        key = readKey();
    } while (!anyKeyAnswer(key));
    takeAnswersLineEnd(key);
    erasePrompt(PROMPT_ANY_KEY);
}
