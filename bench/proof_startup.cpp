// Start-up time to the first byte sent to the caller: the real binary started for a remote
// call (configuration, DOOR.SYS, the UART opened on a loopback socket it connects out to),
// timed from just before fork until the caller's end reads the first byte (the screen
// clear). Repeated; the median and the slowest run are printed.
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "bench/proof_node.h"

int main() {
    const int runs = 40;
    std::string dir = proof::makeNodeDir();
    std::vector<double> ms;
    for (int i = 0; i < runs; i++) {
        int port = 0;
        int listener = proof::listenLoopback(&port);
        auto start = std::chrono::steady_clock::now();
        pid_t pid = proof::startNode(dir, port);
        pollfd p{listener, POLLIN, 0};
        int caller = poll(&p, 1, 10000) > 0 ? accept(listener, nullptr, nullptr) : -1;
        char c;
        if (caller >= 0 && proof::readByte(caller, 10000, &c))
            ms.push_back(proof::secondsSince(start) * 1000);
        if (caller >= 0) close(caller);  // the caller hangs up: the node ends as lost
        close(listener);
        waitpid(pid, nullptr, 0);
    }
    proof::removeDir(dir);
    if (ms.empty()) {
        printf("start-up to first byte: no run reached the caller — the binary did not start\n");
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    printf("start-up to first byte sent, median: %.2f ms — real binary, remote call on a loopback "
           "socket it connects to, fork to first byte read, %zu runs\n",
           ms[ms.size() / 2], ms.size());
    printf("start-up to first byte sent, slowest: %.2f ms — same runs\n", ms.back());
    return 0;
}
