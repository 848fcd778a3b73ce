#include "platform/host/machine/exit_signals.h"

#include <signal.h>
#include <string.h>

#include <initializer_list>

namespace {
volatile sig_atomic_t pendingSignal = 0;

void noteSignal(int signal) { pendingSignal = signal; }

// SIGQUIT too: by default it would end the process on the spot and leave the operator's
// terminal in raw mode.
const std::initializer_list<int> EXIT_SIGNALS = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
}  // namespace

// No SA_RESTART: a blocking poll() must return so that the safe point sees the signal.
void installExitSignals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    for (int s : EXIT_SIGNALS) sigaction(s, &action, nullptr);
}

void blockExitSignals(sigset_t* before) {
    sigset_t exits;
    sigemptyset(&exits);
    for (int s : EXIT_SIGNALS) sigaddset(&exits, s);
    sigprocmask(SIG_BLOCK, &exits, before);
}

bool exitSignalPending() { return pendingSignal != 0; }

int exitSignalNumber() { return pendingSignal; }

void clearExitSignal() { pendingSignal = 0; }
