/*
 * Runs a command through popen and reads until end of file before pclose waits for it, so long
 * output cannot block it on a full pipe.
 */
#include "tests/support/e2e/command_output.h"

#include <stdio.h>
#include <sys/wait.h>

std::string commandOutput(const std::string& command, int* exitStatus) {
    std::string out;
    if (exitStatus) *exitStatus = -1;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int status = pclose(p);
    if (exitStatus && status != -1 && WIFEXITED(status)) *exitStatus = WEXITSTATUS(status);
    return out;
}
