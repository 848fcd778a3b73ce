// EXEC (int 21h function 4B00h) on the DOS build.
#ifndef TOLVEK_DOS_EXEC_H
#define TOLVEK_DOS_EXEC_H

// Runs the program at a full path with a command tail (" ARGS", at most 126 bytes); returns
// its exit code, or -1 when DOS could not run it.
int dosExec(const char* program, const char* arguments);

#endif
