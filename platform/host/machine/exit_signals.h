// SIGHUP, SIGTERM, SIGINT and SIGQUIT end the program at the next safe point with exit
// code 0, through the ordinary exit path (terminal restored, lines closed). The handlers
// only set a flag; a wait in poll() returns early with EINTR so the flag is seen at once.
// On Windows the console's control events (Ctrl-C, Ctrl-Break, close, log-off, shutdown)
// are the exit signals, and an event object stands in for EINTR.
#ifndef TOLVEK_HOST_EXIT_SIGNALS_H
#define TOLVEK_HOST_EXIT_SIGNALS_H

void installExitSignals();
bool exitSignalPending();
int exitSignalNumber();  // the signal that arrived, 0 for none
void clearExitSignal();  // for a test that raised one and carries on in the same process

#ifdef _WIN32
#include "platform/host/machine/wait_set.h"  // HANDLE, as <windows.h> declares it

// A manual-reset event, signalled from the first exit signal on: every blocking wait of the
// machine and of its lines includes it. Null before installExitSignals().
HANDLE exitSignalEvent();
// The console window is the operator's keyboard from now on: Ctrl-C and Ctrl-Break there
// are the PC's keys (the program makes them do nothing), as on a terminal in raw mode, and
// no longer end the call; nor do they when the operator's DOS shell gets them. Closing the
// window, log-off and shutdown still do.
void keepConsoleBreaksAsKeys();
#else
#include <signal.h>

// Holds the exit signals back until the mask saved in `before` is put back, as ppoll() does
// for the length of its wait: a wait that checks exitSignalPending() first and then sleeps
// in ppoll() with `before` cannot miss a signal that comes in between.
void blockExitSignals(sigset_t* before);
#endif

#endif
