// Host errno values as the DOS error codes a program of the era tells apart.
#ifndef TOLVEK_HOST_DOS_POSIX_ERRORS_H
#define TOLVEK_HOST_DOS_POSIX_ERRORS_H

int dosErrorFromErrno(int hostErrno);

#endif
