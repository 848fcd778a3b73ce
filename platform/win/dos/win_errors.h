// Win32 error codes as the DOS error codes a program of the era tells apart.
#ifndef TOLVEK_WIN_DOS_ERRORS_H
#define TOLVEK_WIN_DOS_ERRORS_H

#include <stdint.h>

int dosErrorFromWin32(uint32_t error);

#endif
