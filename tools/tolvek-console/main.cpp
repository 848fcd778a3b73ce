// tolvek-console PATH: attaches this terminal to the local screen and keyboard of a node
// started with TOLVEK_CONSOLE=socket:PATH. Ctrl-] detaches; the call goes on.
//
// The terminal is driven by the very console a node uses for TOLVEK_CONSOLE=tty, so the
// operator sees the same drawing and has the same keys whether at the node or attached.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/host/console/console_socket_address.h"
#include "platform/host/console/tty_console.h"
#include "tools/tolvek-console/attachment.h"

namespace {

volatile bool stopRequested = false;

void requestStop(int) { stopRequested = true; }

void catchSignals() {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = requestStop;
    sigaction(SIGHUP, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

int usage(FILE* to) {
    fprintf(to, "usage: tolvek-console PATH\n"
                "Attaches this terminal to the console of a Tolvek node started with\n"
                "TOLVEK_CONSOLE=socket:PATH. Ctrl-] detaches and leaves the call running.\n");
    return to == stdout ? 0 : 2;
}

// Exit status: 0 detached or the session ended, 1 could not attach, 2 usage.
int report(const AttachmentResult& result) {
    switch (result.end) {
    case ATTACHMENT_DETACHED:
        fprintf(stderr, "tolvek-console: detached; the session goes on.\n");
        return 0;
    case ATTACHMENT_ENDED: fprintf(stderr, "tolvek-console: %s\n", result.notice.c_str()); return 0;
    case ATTACHMENT_REFUSED:
        fprintf(stderr, "tolvek-console: refused: %s\n", result.notice.c_str());
        return 1;
    default:
        fprintf(stderr, "tolvek-console: connection lost: %s\n", result.notice.c_str());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (strcmp(argv[1], "-h") == 0 || strcmp(argv[1], "--help") == 0))
        return usage(stdout);
    if (argc != 2) return usage(stderr);
    std::string error;
    int fd = connectConsoleSocket(argv[1], &error);
    if (fd < 0) {
        fprintf(stderr, "tolvek-console: %s\n", error.c_str());
        return 1;
    }
    std::string notice;
    if (refusedAtOnce(fd, &notice)) {
        fprintf(stderr, "tolvek-console: refused: %s\n", notice.c_str());
        close(fd);
        return 1;
    }
    std::unique_ptr<TtyConsole> terminal = TtyConsole::open(&error);
    if (!terminal) {
        fprintf(stderr, "tolvek-console: %s\n", error.c_str());
        close(fd);
        return 1;
    }
    atexit(TtyConsole::restoreTerminal);
    catchSignals();
    AttachmentResult result = runAttachment(fd, *terminal, &stopRequested);
    // The node's last picture stays on the terminal, with the message below it.
    terminal->shutdown(consolewire::viewOf(result.screen));
    terminal.reset();
    close(fd);
    return report(result);
}
