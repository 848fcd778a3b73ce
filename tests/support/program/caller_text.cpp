#include "tests/support/program/caller_text.h"

std::string aPaste(size_t bytes) {
    std::string paste;
    for (int i = 1; paste.size() < bytes; i++)
        paste += "Line " + std::to_string(i) + " of what the caller pastes into the chat.\r";
    return paste;
}

std::string withoutColours(const std::string& bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes.compare(i, 2, "\x1b[") == 0) {
            size_t end = bytes.find_first_not_of("0123456789;", i + 2);
            if (end != std::string::npos && bytes[end] == 'm') {
                i = end;
                continue;
            }
        }
        out += bytes[i];
    }
    return out;
}
