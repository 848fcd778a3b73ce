// The page prompts of the text display and how each is erased after its answer.
#ifndef TOLVEK_TERM_PAGE_PROMPTS_H
#define TOLVEK_TERM_PAGE_PROMPTS_H

#include <stdint.h>

enum : uint8_t {
    PROMPT_MORE = 0,            // Yes, No, Continuous
    PROMPT_MORE_REDISPLAY = 1,  // and Redisplay
    PROMPT_ANY_KEY = 2,
};

// Shows the MORE prompt of the style, waits for an accepted answer (Y, N, C, Enter, space,
// and R in the Redisplay style), erases the prompt and returns the answer.
int16_t morePrompt(uint8_t style);

#endif
