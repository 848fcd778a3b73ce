// Session start and the single way out.
#ifndef TOLVEK_SESSION_LIFECYCLE_H
#define TOLVEK_SESSION_LIFECYCLE_H

#include <stdint.h>

#include "platform/pc.h"

extern FarPtr savedVideoVector;
extern FarPtr savedBreakVector;

void startSession(void);  // returns once the session has started; ends the program otherwise
[[noreturn]] void endSession(int code);
[[noreturn]] void lostCarrier(void);  // "Lost Carrier!" locally, exit code 0, no notice
void clearWindow(void);               // blank rows 0-22, cursor home
void openCallerPort(void);
void ignoreBreak(union REGS* r);  // vectors 23h and 1Bh during the session

#endif
