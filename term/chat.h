// The operator chat.
#ifndef TOLVEK_TERM_CHAT_H
#define TOLVEK_TERM_CHAT_H

#include <stdint.h>

extern uint8_t chatWidth;
extern int8_t chatColumn;
// 0 while no word is being collected, otherwise one more than the characters held in chatWord.
extern int8_t chatWordIndex;
extern char chatWord[90];
extern int32_t chatStartTime, chatEndTime;

void operatorChat(void);
void chatChar(int c);
void chatWrapWord(void);
void chatClock(int16_t start);

#endif
