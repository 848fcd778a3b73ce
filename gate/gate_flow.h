// The program's main routine and its banner.
#ifndef TOLVEK_GATE_FLOW_H
#define TOLVEK_GATE_FLOW_H

// argv[1], when given, is the configuration file; else TOLVEK.CNF. Never returns.
[[noreturn]] void tolvekMain(int argc, char** argv);
// The banner on the local console, 36 ticks, then endSession(code).
[[noreturn]] void showBanner(int code);

#endif
