// Character classes of the C locale, for the DOS build.
#ifndef TOLVEK_DOS_CTYPE_H
#define TOLVEK_DOS_CTYPE_H

extern "C" {
int isdigit(int c);
int isxdigit(int c);
int isspace(int c);
int tolower(int c);
int toupper(int c);
}

#endif
