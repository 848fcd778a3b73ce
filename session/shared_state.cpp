/*
 * Defines the variables the subsystems share; with static storage, each starts at zero.
 */
#include "session/shared_state.h"

int16_t localMode;
int16_t ansiMode;
int16_t pageLength;
int16_t timeAdjust;
int32_t sessionStart;
int32_t lastActivity;
int16_t chatActive;
int16_t lineCount;
uint8_t statusBusy;
uint8_t portOpen;
uint8_t sessionEnding;
