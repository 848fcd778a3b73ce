// Invariants of the program's records after any input: every text field ends within its
// capacity, flags are 0 or 1, and the values that the reads shape keep their shape.
#ifndef TOLVEK_FUZZ_RECORD_CHECKS_H
#define TOLVEK_FUZZ_RECORD_CHECKS_H

// Each calls fuzzFail() on the first field that breaks its rule.
void checkGateConfig();
void checkSessionInfo();

#endif
