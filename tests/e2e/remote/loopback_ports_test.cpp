// The loopback ports the end-to-end tests hand to nodes and to DOSBox: a port the support
// library gives out must still be free when the process it is meant for binds it, even while
// another thread of the test starts processes (a differential test starts DOSBox and the
// node at once).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/e2e/remote_call.h"

namespace {

bool canListenOn(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    bool ok = bind(fd, (sockaddr*)&addr, sizeof addr) == 0 && listen(fd, 1) == 0;
    close(fd);
    return ok;
}

TEST(LoopbackPorts, APortGivenOutWhileAnotherThreadStartsProcessesStaysFree) {
    // Each port given out keeps its claim open, a descriptor: as many as the limit allows.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
    const size_t count = std::min<size_t>(2000, files.rlim_cur > 300 ? files.rlim_cur - 200 : 100);
    // Children that live on past the choosing, as DOSBox does, started as fast as possible.
    std::atomic<bool> choosing{true};
    std::vector<pid_t> children;
    std::thread starter([&] {
        while (choosing) {
            pid_t pid = fork();
            if (pid == 0) {
                execl("/bin/sleep", "sleep", "3", (char*)nullptr);
                _exit(127);
            }
            if (pid > 0) children.push_back(pid);
            if (children.size() >= 300) break;
        }
    });
    std::vector<uint16_t> ports;
    for (size_t i = 0; i < count; i++) ports.push_back(freeLoopbackPort());
    choosing = false;
    starter.join();

    int taken = 0;
    for (uint16_t port : ports) taken += port == 0 || !canListenOn(port);
    for (pid_t pid : children) kill(pid, SIGKILL);
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    EXPECT_EQ(taken, 0) << "of " << ports.size() << " ports, with " << children.size()
                        << " processes started meanwhile";
}

}  // namespace
