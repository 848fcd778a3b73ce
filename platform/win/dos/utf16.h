// Text between the UTF-8 the portable code keeps and the UTF-16 the Win32 calls take.
#ifndef TOLVEK_WIN_UTF16_H
#define TOLVEK_WIN_UTF16_H

#include <string>

// False when `text` is not valid UTF-8 (nothing is stored then).
bool utf16FromUtf8(const std::string& text, std::wstring* wide);
// Text from a DOS program (a file name, a command line): UTF-8 when it is, else code page
// 437, the PC's own; false only for text too long for the Win32 calls.
bool utf16FromDosText(const std::string& text, std::wstring* wide);
// Unpaired surrogates become U+FFFD.
std::string utf8FromUtf16(const std::wstring& wide);

#endif
