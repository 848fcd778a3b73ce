// Timed pauses and the PC speaker.
#ifndef TOLVEK_TERM_DELAYS_H
#define TOLVEK_TERM_DELAYS_H

#include <stdint.h>

int delayTicks(uint16_t n);
void setToneFrequency(uint16_t hz);
void playTone(uint16_t hz, uint16_t ticks);
void alertTone(void);
void badInputAlert(void);

#endif
