// Gate mode 2: the caller has five tries at the configured password.
#ifndef TOLVEK_GATE_PASSWORD_CHECK_H
#define TOLVEK_GATE_PASSWORD_CHECK_H

// Five tries at GateConfig.gatePassword: 0 when the caller typed it, 1 after five wrong.
int checkPassword(void);

#endif
