// The caller's line and the caller's terminal of the remote end-to-end tests, built into
// these tests as they stand there: one driver for every end-to-end call.
#include "tests/e2e_remote/remote_call.cpp"
