// Peak memory of one node: the real binary through a whole remote call (the text shown, the
// password typed, let through), its peak resident set as the kernel counts it for the
// finished process (ru_maxrss from wait4).
#include <stdio.h>
#include <string.h>

#include "bench/proof_node.h"

int main() {
    std::string dir = proof::makeNodeDir();
    int port = 0;
    int listener = proof::listenLoopback(&port);
    pid_t pid = proof::startNode(dir, port);
    pollfd p{listener, POLLIN, 0};
    int caller = poll(&p, 1, 10000) > 0 ? accept(listener, nullptr, nullptr) : -1;
    bool prompted = caller >= 0 && proof::readUntil(caller, "Please enter password: ", 10000);
    if (prompted) (void)!write(caller, "sesame\r", 7);
    char c;
    while (caller >= 0 && proof::readByte(caller, 15000, &c)) {
    }
    int status = 0;
    rusage usage;
    memset(&usage, 0, sizeof usage);
    wait4(pid, &status, 0, &usage);
    if (caller >= 0) close(caller);
    close(listener);
    proof::removeDir(dir);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!prompted || code != 157) {
        printf("peak memory of a node: the call did not go through (exit %d)\n", code);
        return 1;
    }
    printf("peak memory of a node: %ld KiB — peak resident set (ru_maxrss) of the real binary "
           "through a whole remote password call\n",
           usage.ru_maxrss);
    return 0;
}
