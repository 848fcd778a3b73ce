// Exit codes the batch file tests, and the gate modes.
#ifndef TOLVEK_GATE_EXIT_CODES_H
#define TOLVEK_GATE_EXIT_CODES_H

enum : int {
    EXIT_PROCEED = -99,  // errorlevel 157: go on to the door
    EXIT_DENIED = 0,     // back to the BBS (a lost carrier too)
    EXIT_ERROR = 1,      // start-up error
};

// GateConfig.gateMode: any value other than these is the notice-only mode.
enum : int {
    GATE_ASK = 1,
    GATE_PASSWORD = 2,
    GATE_ACCESS_LIST = 3,
};

#endif
