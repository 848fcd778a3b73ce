// The PC's character set, code page 437, and its drawing in Unicode.
#ifndef TOLVEK_HOST_CP437_H
#define TOLVEK_HOST_CP437_H

#include <stdint.h>

#include <string>

namespace cp437 {

uint32_t toUnicode(uint8_t c);
// The code page 437 character drawn as `code`, or -1 when there is none (typed text only:
// the symbols for control codes are never typed).
int fromUnicode(uint32_t code);
void appendUtf8(std::string& out, uint32_t code);

}  // namespace cp437

#endif
