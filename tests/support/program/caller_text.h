// What a caller types and sees, as text, for tests on the test machine and on the built
// binary alike: a paste of chat lines, and the received bytes without their colours.
#ifndef TOLVEK_TESTS_SUPPORT_PROGRAM_CALLER_TEXT_H
#define TOLVEK_TESTS_SUPPORT_PROGRAM_CALLER_TEXT_H

#include <stddef.h>

#include <string>

// At least `bytes` bytes of lines shorter than the chat's width, each ended by Enter (CR).
std::string aPaste(size_t bytes);
// The bytes with every ESC [ ... m sequence left out.
std::string withoutColours(const std::string& bytes);

#endif
