// The text file display with its page prompts.
#ifndef TOLVEK_TERM_TEXT_DISPLAY_H
#define TOLVEK_TERM_TEXT_DISPLAY_H

#include <stdint.h>

extern uint8_t pagingOn, pagingStop, nonStop, promptStyle, redisplayWanted;

void showFile(const char* name);
void moreCheck(void);
void pressAnyKey(void);

#endif
