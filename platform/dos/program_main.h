// The routine the DOS start-up hands the command line to: the gate in TOLVEK.COM, a test
// helper's own in the helper programs built with the same start-up.
#ifndef TOLVEK_DOS_PROGRAM_MAIN_H
#define TOLVEK_DOS_PROGRAM_MAIN_H

void dosProgramMain(int argc, char** argv);  // a return ends the program with errorlevel 0

#endif
