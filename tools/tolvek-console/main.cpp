// tolvek-console PATH | NODE: attaches this terminal to the local screen and keyboard of a
// node started with TOLVEK_CONSOLE=socket:PATH (NODE: its number, the socket
// nodeNODE.sock in TOLVEK_CONSOLE_DIR, default /run/tolvek). Ctrl-] detaches; the call goes
// on. tolvek-console --list [DIR] shows every node's socket in the directory.
//
// The terminal is driven by the very console a node uses for TOLVEK_CONSOLE=tty, so the
// operator sees the same drawing and has the same keys whether at the node or attached.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/host/console/console_socket_address.h"
#include "platform/host/console/tty_console.h"
#include "tools/tolvek-console/attachment.h"
#include "tools/tolvek-console/node_list.h"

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

const char kDefaultDir[] = "/run/tolvek";

int usage(FILE* to) {
    fprintf(to,
            "usage: tolvek-console PATH | NODE\n"
            "       tolvek-console --list [DIR]\n"
            "       tolvek-console --help | --version\n"
            "Attaches this terminal to the console of a Tolvek node started with\n"
            "TOLVEK_CONSOLE=socket:PATH. Ctrl-] detaches and leaves the call running.\n"
            "NODE is a node's number: the socket nodeNODE.sock in TOLVEK_CONSOLE_DIR\n"
            "(default %s). --list shows every node's socket in DIR (the same\n"
            "default): node, caller, since when, what the gate waits for, and stale\n"
            "sockets left by nodes that ended badly.\n"
            "A socket whose name begins with a dash is named as ./-NAME.\n"
            "The manual: man tolvek-console.\n",
            kDefaultDir);
    return to == stdout ? 0 : 2;
}

std::string consoleDir() {
    const char* dir = getenv("TOLVEK_CONSOLE_DIR");
    return dir && *dir ? dir : kDefaultDir;
}

bool isNodeNumber(const char* text) {
    if (!*text || strlen(text) > 5) return false;
    for (const char* p = text; *p; p++)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Exit status: 0 listed (stale sockets included), 1 the directory cannot be read.
int listNodes(const std::string& dir) {
    std::vector<std::string> sockets;
    std::string error;
    if (!listNodeSockets(dir, &sockets, &error)) {
        fprintf(stderr, "tolvek-console: %s\n", error.c_str());
        return 1;
    }
    if (sockets.empty()) {
        printf("No node console sockets in %s.\n", dir.c_str());
        return 0;
    }
    std::vector<NodeGlance> nodes;
    for (const std::string& socket : sockets) nodes.push_back(glanceAtNode(socket));
    printNodeTable(stdout, nodes);
    return 0;
}

// Answers an option and returns its exit status, or -1 when the arguments name a console.
int answerOption(int argc, char** argv) {
    if (argc < 2 || argc > 3) return usage(stderr);
    const char* first = argv[1];
    if (strcmp(first, "--list") == 0) return listNodes(argc == 3 ? argv[2] : consoleDir());
    if (argc != 2) return usage(stderr);
    if (strcmp(first, "-h") == 0 || strcmp(first, "--help") == 0) return usage(stdout);
    if (strcmp(first, "--version") == 0) {
        printf("tolvek-console %s\n", TOLVEK_VERSION);
        return 0;
    }
    if (first[0] == '-') {
        fprintf(stderr, "tolvek-console: unknown option %s (tolvek-console --help)\n", first);
        return 2;
    }
    return -1;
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
    int answered = answerOption(argc, argv);
    if (answered >= 0) return answered;
    std::string path = isNodeNumber(argv[1]) ? nodeSocketPath(consoleDir(), argv[1]) : argv[1];
    std::string error;
    int fd = connectConsoleSocket(path, &error);
    if (fd < 0) {
        if (error.find(strerror(ECONNREFUSED)) != std::string::npos)
            error = path + ": stale: no node answers there (a node that ended badly left it)";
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
