// The production start-up of the emulated PC: the drives, the COM ports and the console
// from the environment, the exit signals, then the program. The process's exit status is
// the program's errorlevel; a start-up failure prints one line on standard error and
// exits with 1.
#ifndef TOLVEK_HOST_STARTUP_H
#define TOLVEK_HOST_STARTUP_H

typedef void (*ProgramMain)(int argc, char** argv);

[[noreturn]] void runOnHostMachine(int argc, char** argv, ProgramMain program);

#endif
