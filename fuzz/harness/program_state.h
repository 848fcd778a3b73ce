// Forced into every source file of the program in the fuzzing build: the program's
// program-wide variables (all of its state, as in a DOS program) go to two sections of their
// own, so that the harness can put all of it back as it was at start between two inputs.
// Nothing else in the program changes.
#ifndef TOLVEK_FUZZ_PROGRAM_STATE_H
#define TOLVEK_FUZZ_PROGRAM_STATE_H

#pragma clang section bss = "tolvek_state_bss" data = "tolvek_state_data"

#endif
