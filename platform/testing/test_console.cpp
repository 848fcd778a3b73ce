#include "platform/testing/test_console.h"

bool TestConsole::takeKey(KeyStroke* key) {
    if (suspended_ || keys_.empty()) return false;  // a lent console is not read
    *key = keys_.front();
    keys_.pop_front();
    return true;
}
