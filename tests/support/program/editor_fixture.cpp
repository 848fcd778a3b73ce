/*
 * Queues keystrokes and cursor readings at moments of machine time, then runs the body with the
 * session globals set. press() and noteCursorAt() only register callbacks, which take effect once
 * runLocal() has the machine going.
 */
#include "tests/support/program/editor_fixture.h"

#include "platform/pc.h"
#include "session/session_info.h"
#include "session/shared_state.h"

std::vector<Key> keysOf(const std::string& text) {
    std::vector<Key> keys;
    for (char c : text) keys.push_back(Key{(uint8_t)c, 0});
    return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

char* GuardedField::fill(int n) {
    memset(bytes, ' ', n);
    bytes[n] = '\0';
    return bytes;
}

char* GuardedField::set(const std::string& text) {
    memcpy(bytes, text.c_str(), text.size() + 1);
    return bytes;
}

// Starts past the terminator at n and relies on the constructor's '#' fill, so text longer than n
// set earlier also fails it.
bool GuardedField::guardIntact(int n) const {
    for (size_t i = n + 1; i < sizeof bytes; i++)
        if (bytes[i] != '#') return false;
    return true;
}

void EditorTest::press(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        m.at(nextKeyAt, [this, k] {
            if (k.character == 0) m.pressScan(k.scan);
            else m.pressKey(k.character, k.scan);
        });
        // Carries over between calls: two keys go at 0.5 and 0.6, and the next press() starts at
        // 0.7.
        nextKeyAt += 0.1;
    }
}

void EditorTest::runLocal(const std::function<void()>& body, int16_t ansi) {
    int code = m.run([&] {
        localMode = 1;
        ansiMode = ansi;
        SessionInfo.minutesLeft = 60;
        sessionStart = dosTime();
        lastActivity = sessionStart;
        body();
    });
    ASSERT_EQ(code, TestMachine::kReturned) << m.screenText();
}

// row and column are written during the run, so they must outlive it.
void EditorTest::noteCursorAt(double seconds, int* row, int* column) {
    m.at(seconds, [this, row, column] {
        *row = m.cursorRow();
        *column = m.cursorColumn();
    });
}
