// The routine the DOS start-up hands the command line to: the gate in TOLVEK.COM, a test
// helper's own in the helper programs built with the same start-up.
#ifndef TOLVEK_DOS_PROGRAM_MAIN_H
#define TOLVEK_DOS_PROGRAM_MAIN_H

[[noreturn]] void dosProgramMain(int argc, char** argv);

#endif
