// Program-wide variables that several subsystems share.
#ifndef TOLVEK_SESSION_SHARED_STATE_H
#define TOLVEK_SESSION_SHARED_STATE_H

#include <stdint.h>

extern int16_t localMode;     // no serial port is used (drop file line 1)
extern int16_t ansiMode;      // the caller has ANSI graphics (line 20)
extern int16_t pageLength;    // lines per page for MORE prompts (line 21); 0 never prompts
extern int16_t timeAdjust;    // signed minutes added to the caller's time
extern int32_t sessionStart;  // calendar seconds at session start
extern int32_t lastActivity;  // calendar seconds from which inactivity is counted
extern int16_t chatActive;    // an operator chat runs
extern int16_t lineCount;     // lines since the last page boundary
extern uint8_t statusBusy;    // the status rows are being drawn
extern uint8_t portOpen;      // the UART is open
// The session is ending: its closing lines page nowhere and take no key, and no limit is
// checked again, so an ending runs once whatever started it.
extern uint8_t sessionEnding;

#endif
