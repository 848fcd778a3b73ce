// The exit signals of a Windows console program: the console's control events. Ctrl-C and
// Ctrl-Break (until the console window is the operator's keyboard), the console window
// closed, the user logging off and the system shutting down end the program at the next
// safe point with exit code 0, through the ordinary exit path, as SIGINT, SIGHUP and SIGTERM
// do on a POSIX host. The handler runs on a thread of its own that Windows starts: it only sets the
// flag and the event, and the machine's idle wait includes the event.
#include "platform/host/machine/exit_signals.h"

#include <windows.h>

#include <signal.h>

#include <atomic>

namespace {

std::atomic<int> pendingSignal{0};
std::atomic<bool> breaksAreKeys{false};
HANDLE stopEvent = nullptr;

// After a close, log-off or shutdown event Windows ends the process as soon as the handler
// returns (and after about five seconds in any case): the handler holds on while the main
// thread goes through its exit path, which ends the process itself.
const DWORD kExitPathMillis = 4000;

// The numbers the POSIX signals of the same meaning have, as the C library knows them.
int signalOf(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    default: return SIGTERM;  // close, log-off, shutdown
    }
}

bool isBreak(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

BOOL WINAPI noteControlEvent(DWORD event) {
    if (isBreak(event) && breaksAreKeys.load()) return TRUE;  // handled: nothing happens
    int expected = 0;
    pendingSignal.compare_exchange_strong(expected, signalOf(event));
    if (stopEvent) SetEvent(stopEvent);
    if (!isBreak(event)) Sleep(kExitPathMillis);
    return TRUE;
}

}  // namespace

void installExitSignals() {
    if (!stopEvent) stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);  // manual reset
    SetConsoleCtrlHandler(noteControlEvent, TRUE);
}

bool exitSignalPending() { return pendingSignal.load() != 0; }

int exitSignalNumber() { return pendingSignal.load(); }

void clearExitSignal() {
    pendingSignal.store(0);
    if (stopEvent) ResetEvent(stopEvent);
}

HANDLE exitSignalEvent() { return stopEvent; }

void keepConsoleBreaksAsKeys() { breaksAreKeys.store(true); }
