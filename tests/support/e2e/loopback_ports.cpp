#include "tests/support/e2e/loopback_ports.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/e2e/monotonic_seconds.h"

// /proc/net/tcp lists each socket as "sl: local_address rem_address st ...", the address as
// hex IP:PORT and the state 0A for a listening socket.
bool waitForLoopbackListener(uint16_t port, double boundSeconds) {
    char wanted[32];
    snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    double until = monotonicSeconds() + boundSeconds;
    while (monotonicSeconds() < until) {
        std::ifstream table("/proc/net/tcp");
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (local == wanted && state == "0A") return true;
        }
        usleep(10000);
    }
    return false;
}

namespace {

// The probe is close-on-exec: a test that starts a process from another thread meanwhile (the
// differential tests start DOSBox and the node at once) would otherwise hand the bound probe
// to that process, which then holds the port for its whole life.
bool loopbackPortIsFree(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    bool free = bind(fd, (sockaddr*)&addr, sizeof addr) == 0;
    close(fd);
    return free;
}

// A claim on a port among the tests on this machine: an flock on a file named after it,
// held until this process ends (the kernel lets go of it then, however the process ends).
// Checking that nothing is bound is not enough: a node or DOSBox binds its port a while
// after the test chose it, and another test may choose the same port meanwhile.
bool claimPortAmongTests(uint16_t port) {
    static const std::string dir = [] {
        const char* tmp = getenv("TMPDIR");
        std::string d = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvek-test-ports-" +
                        std::to_string(getuid());
        mkdir(d.c_str(), 0700);
        return d;
    }();
    std::string path = dir + "/" + std::to_string(port);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // no claims possible here: the bind check alone decides
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true;  // the descriptor stays open, and with it the claim
}

}  // namespace

// The port is taken below the kernel's ephemeral range (32768 and up by default): a port that
// bind() hands out from that range can go to another test's outgoing connection before the
// node binds it ("Address already in use" under a parallel suite). Each process starts at a
// place of its own in the range, so that parallel tests seldom try the same port, and claims
// the port it takes, so that they never take the same one. Threads of one test take ports
// at once (the two builds of a differential test), hence the atomic counter.
uint16_t freeLoopbackPort() {
    const unsigned first = 20000, count = 12000;
    static std::atomic<unsigned> next{unsigned(getpid()) * 7919u + unsigned(time(nullptr))};
    for (unsigned tries = 0; tries < count; tries++) {
        uint16_t port = uint16_t(first + next++ % count);
        if (claimPortAmongTests(port) && loopbackPortIsFree(port)) return port;
    }
    return 0;
}
