#include "platform/win/line/win_error_text.h"

#include <windows.h>

std::string windowsErrorText(unsigned long code) {
    char text[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             DWORD(code), 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.')) n--;
    std::string words(text, n);
    return (words.empty() ? "error" : words) + " (" + std::to_string(code) + ")";
}
