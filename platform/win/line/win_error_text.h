// The system's words for a Win32 or Winsock error code, with the code: "No connection could
// be made because the target machine actively refused it (10061)".
#ifndef TOLVEK_WIN_ERROR_TEXT_H
#define TOLVEK_WIN_ERROR_TEXT_H

#include <string>

std::string windowsErrorText(unsigned long code);

#endif
