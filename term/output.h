// The dual-channel output primitives: the local console first, then the caller.
#ifndef TOLVEK_TERM_OUTPUT_H
#define TOLVEK_TERM_OUTPUT_H

#include <stdint.h>

#define COLOUR_NORMAL "\x1b[0;1;33m"  // bright yellow
#define COLOUR_RED "\x1b[0;1;31m"
#define COLOUR_GREEN "\x1b[0;1;32m"
#define COLOUR_WHITE "\x1b[0;1;37m"
#define COLOUR_CYAN "\x1b[0;1;36m"
#define COLOUR_PLAIN "\x1b[0;37m"  // written locally at shutdown

void sendText(const char* s);
void sendChar(int c);
void sendFileChar(int c);
void sendColour(const char* seq);
void sendLine(const char* s, uint8_t bell, uint8_t newline);
void newLines(uint8_t n);
void eraseChars(int16_t n);
void cursorLeft(uint8_t move, int16_t n);
// The local console alone, by direct console output (notices meant for the operator).
void localText(const char* s);

#endif
