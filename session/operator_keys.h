// The operator's function keys on the local keyboard.
#ifndef TOLVEK_SESSION_OPERATOR_KEYS_H
#define TOLVEK_SESSION_OPERATOR_KEYS_H

#include <stdint.h>

// Carries out the key's action and returns readKey's result for it.
int16_t operatorKey(int16_t code);
// F5: the command interpreter on the local screen; returns 13.
int16_t dosShell(void);
// F8: sends the caller back to the BBS; never returns.
[[noreturn]] void returnCallerToBbs(void);

#endif
