#include "session/session_info.h"

SessionInfoRecord SessionInfo = {.defaultColour = 14};
int16_t extendedLines;
