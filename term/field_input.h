// The masked field editor and the plain line input.
#ifndef TOLVEK_TERM_FIELD_INPUT_H
#define TOLVEK_TERM_FIELD_INPUT_H

#include <stdint.h>

enum { FIELD_MAX = 99 };

typedef int16_t (*FieldValidator)(char* buf);  // 0 accepts, else the 1-based position

extern uint8_t echoDots;
extern int16_t fieldFirst, fieldLast, fieldCursor;

void fillField(char* buf, int16_t size);
char* trimTrailing(char* s);
int isMaskChar(int c);
int maskAccepts(int16_t key, int m);
int16_t editField(char* buf, const char* templ, int16_t compact, FieldValidator validate,
                  int16_t lettersOnly);
// One pass over the field from start (-1: the first input position) until Enter; returns
// the index the cursor stood on.
int16_t editPass(char* buf, const char* mask, int16_t start);
void lineInput(char* buf);

#endif
