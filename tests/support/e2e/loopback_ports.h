// Loopback ports for the tests of one machine: a free one, claimed among parallel tests, and
// the wait for a node to listen on one.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_LOOPBACK_PORTS_H
#define TOLVEK_TESTS_SUPPORT_E2E_LOOPBACK_PORTS_H

#include <stdint.h>

// A loopback port that nothing listens on just now.
uint16_t freeLoopbackPort();
// Waits until something listens on the loopback port, without connecting to it (a connection
// would take the one caller a listening line waits for); false when the bound passes first.
bool waitForLoopbackListener(uint16_t port, double boundSeconds = 10);

#endif
