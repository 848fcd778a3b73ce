// printf-style formatting for the DOS calls that take a format: the whole text, however
// long, never cut at a buffer's end.
#ifndef TOLVEK_HOST_FORMATTED_TEXT_H
#define TOLVEK_HOST_FORMATTED_TEXT_H

#include <stdarg.h>

#include <string>

// False when the format cannot be applied (vsnprintf reports an error).
bool formatText(std::string* out, const char* format, va_list args);

#endif
