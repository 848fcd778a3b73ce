// How a run on the test machine ends early: the program's exit, or virtual time running
// past the run's limit. Thrown through the program's frames and caught by TestMachine::run;
// the program itself has no exceptions and catches none.
#ifndef TOLVEK_TESTING_RUN_OUTCOMES_H
#define TOLVEK_TESTING_RUN_OUTCOMES_H

struct ProgramExited {
    int code;  // the low 8 bits, as DOS keeps them
};

struct RunTimedOut {
    const char* reason;
};

#endif
