// The one formatting routine of the DOS build: snprintf, dosPrintf and dosFprintf all hand
// their characters to a sink, so that a long text is never cut by a buffer.
#ifndef TOLVEK_DOS_FORMAT_H
#define TOLVEK_DOS_FORMAT_H

#include <stdarg.h>

typedef void (*FormatSink)(void* context, char c);

// Returns the number of characters produced.
int formatTo(FormatSink sink, void* context, const char* format, va_list args);

#endif
