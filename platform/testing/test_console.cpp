/*
 * Hands out typed keys oldest first; an empty queue leaves *key untouched.
 */
#include "platform/testing/test_console.h"

bool TestConsole::takeKey(KeyStroke* key) {
    if (keys_.empty()) return false;
    *key = keys_.front();
    keys_.pop_front();
    return true;
}
