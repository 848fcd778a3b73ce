// The finished binary on a real line: a gate directory on the host disk, the program started
// with its COM2 wired as the test says, and a caller on a loopback socket (or a socket pair)
// that types, reads what it is sent and hangs up; the loopback ports, and what the caller's
// terminal shows. One header for the tests that hold a call; each part has its own file.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_REMOTE_CALL_H
#define TOLVEK_TESTS_SUPPORT_E2E_REMOTE_CALL_H

#include "tests/support/e2e/caller_screen.h"
#include "tests/support/e2e/gate_directory.h"
#include "tests/support/e2e/gate_process.h"
#include "tests/support/e2e/line_caller.h"
#include "tests/support/e2e/loopback_ports.h"

#endif
