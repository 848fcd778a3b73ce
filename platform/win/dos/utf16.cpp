#include "platform/win/dos/utf16.h"

#include <windows.h>

#include <climits>

bool utf16FromUtf8(const std::string& text, std::wstring* wide) {
    if (text.empty()) {
        wide->clear();
        return true;
    }
    if (text.size() > INT_MAX) return false;
    int size = int(text.size());
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    std::wstring out(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), length);
    *wide = std::move(out);
    return true;
}

std::string utf8FromUtf16(const std::wstring& wide) {
    if (wide.empty() || wide.size() > INT_MAX) return "";
    int size = int(wide.size());
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return "";
    std::string out(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

bool utf16FromDosText(const std::string& text, std::wstring* wide) {
    if (utf16FromUtf8(text, wide)) return true;
    if (text.size() > INT_MAX) return false;
    const UINT kDosCodePage = 437;
    int size = int(text.size());
    int length = MultiByteToWideChar(kDosCodePage, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide->assign(size_t(length), L'\0');
    MultiByteToWideChar(kDosCodePage, 0, text.data(), size, wide->data(), length);
    return true;
}
