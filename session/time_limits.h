// The caller's time limit and the four-minute inactivity limit. Both checks can end the
// session (errorlevel 0); they run only while the program waits for input.
#ifndef TOLVEK_SESSION_TIME_LIMITS_H
#define TOLVEK_SESSION_TIME_LIMITS_H

#include <stdint.h>

extern int16_t minutesRemaining;
extern int16_t lowTimeWarning;  // 0 not armed, 1 armed, 2 given

void checkTimeLeft(void);
void checkIdle(void);

#endif
