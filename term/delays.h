// Timed pauses and the PC speaker.
#ifndef TOLVEK_TERM_DELAYS_H
#define TOLVEK_TERM_DELAYS_H

#include <stdint.h>

// The low word of the BIOS tick count (about 18.2 a second), read without waiting.
uint16_t readTickLow(void);
int delayTicks(uint16_t n);
void setToneFrequency(uint16_t hz);
void playTone(uint16_t hz, uint16_t ticks);
void alertTone(void);
void badInputAlert(void);

#endif
