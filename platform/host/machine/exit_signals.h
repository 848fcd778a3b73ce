// SIGHUP, SIGTERM, SIGINT and SIGQUIT end the program at the next safe point with exit
// code 0, through the ordinary exit path (terminal restored, lines closed). The handlers
// only set a flag; a wait in poll() returns early with EINTR so the flag is seen at once.
// A host without signals has its own stop events behind the same calls.
#ifndef TOLVEK_HOST_EXIT_SIGNALS_H
#define TOLVEK_HOST_EXIT_SIGNALS_H

void installExitSignals();
bool exitSignalPending();
int exitSignalNumber();  // the signal that arrived, 0 for none
void clearExitSignal();  // for a test that raised one and carries on in the same process

#ifndef _WIN32
#include <signal.h>

// Holds the exit signals back until the mask saved in `before` is put back, as ppoll() does
// for the length of its wait: a wait that checks exitSignalPending() first and then sleeps
// in ppoll() with `before` cannot miss a signal that comes in between.
void blockExitSignals(sigset_t* before);
#endif

#endif
