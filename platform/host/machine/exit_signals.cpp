#include "platform/host/machine/exit_signals.h"

#include <signal.h>
#include <string.h>

#include <initializer_list>

namespace {
volatile sig_atomic_t pendingSignal = 0;

void noteSignal(int signal) { pendingSignal = signal; }
}  // namespace

// No SA_RESTART: a blocking poll() must return so that the safe point sees the signal.
void installExitSignals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // SIGQUIT too: by default it would end the process on the spot and leave the
    // operator's terminal in raw mode.
    for (int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaction(s, &action, nullptr);
}

bool exitSignalPending() { return pendingSignal != 0; }

int exitSignalNumber() { return pendingSignal; }

void clearExitSignal() { pendingSignal = 0; }
