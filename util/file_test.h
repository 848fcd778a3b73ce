// Whether a file is there for the program, told by a DOS open as the program of the era
// tells it (a file there but refused counts as there).
#ifndef TOLVEK_UTIL_FILE_TEST_H
#define TOLVEK_UTIL_FILE_TEST_H

// 0 when the file opens for reading with access code 40h, or is refused with access
// denied (DOS error 5); 1 on any other failure. Shows nothing; leaves the file closed.
int fileMissing(const char* path);

#endif
