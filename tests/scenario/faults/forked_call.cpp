/*
 * Runs one call in a forked child and brings its CallOutcome back through a pipe as raw bytes; a
 * failure at any step gives a default outcome with died set.
 */
#include "tests/scenario/faults/forked_call.h"

#include <sys/wait.h>
#include <unistd.h>

CallOutcome runForked(const std::function<CallOutcome()>& call) {
    int fds[2];
    CallOutcome outcome;
    if (pipe(fds) != 0) {
        outcome.died = true;
        return outcome;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        CallOutcome mine = call();
        ssize_t n = write(fds[1], &mine, sizeof mine);
        _exit(n == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    // The parent must give up its own write end, or read() would never see the end of the pipe
    // after a child that died early.
    close(fds[1]);
    size_t got = 0;
    while (pid > 0 && got < sizeof outcome) {
        ssize_t n = read(fds[0], reinterpret_cast<char*>(&outcome) + got, sizeof outcome - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (pid <= 0 || got != sizeof outcome || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        outcome = CallOutcome();
        outcome.died = true;
    }
    return outcome;
}
