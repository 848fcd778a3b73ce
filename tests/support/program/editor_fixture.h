// A local session on the test machine in which one editor call runs: the caller's keys are
// pressed on the local keyboard one at a time, each at its own moment, and the test then
// reads the buffer, the result and the screen.
#ifndef TOLVEK_TESTS_SUPPORT_PROGRAM_EDITOR_FIXTURE_H
#define TOLVEK_TESTS_SUPPORT_PROGRAM_EDITOR_FIXTURE_H

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/console/bios_keys.h"
#include "platform/testing/test_machine.h"

// One key on the local keyboard: a character, or (character 0) a key with only a scan code.
struct Key {
    uint8_t character;
    uint8_t scan;
};
std::vector<Key> keysOf(const std::string& text);  // '\r' Enter, '\b' Backspace
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b);

// A field buffer with a guard after it: fill(n) makes a field of n blanks.
struct GuardedField {
    char bytes[128];
    GuardedField() { memset(bytes, '#', sizeof bytes); }
    char* fill(int n);
    char* set(const std::string& text);
    bool guardIntact(int n) const;  // nothing written after the terminator at index n
};

class EditorTest : public ::testing::Test {
protected:
    TestMachine m;
    double nextKeyAt = 0.5;

    // Presses each key at its own moment from now on, a tenth of a second apart.
    void press(const std::vector<Key>& keys);
    // Runs body in a local session with an hour left; the body is expected to return.
    void runLocal(const std::function<void()>& body, int16_t ansi = 1);
    // At that moment of the run, notes where the screen cursor stands.
    void noteCursorAt(double seconds, int* row, int* column);
};

#endif
