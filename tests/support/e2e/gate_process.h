// The finished binary started in a gate directory, and its bounded wait for the exit.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_GATE_PROCESS_H
#define TOLVEK_TESTS_SUPPORT_E2E_GATE_PROCESS_H

#include <sys/types.h>

#include <map>
#include <string>

#include "tests/support/e2e/gate_directory.h"

// The program, run in the gate directory with its drive C: there, the local screen dumped
// to SCREEN.TXT at exit, and the extra environment given. stdioFd, when not -1, becomes its
// standard input and output; passFd, when not -1, is inherited as descriptor 3.
class GateProcess {
public:
    GateProcess(const GateDirectory& dir, const std::map<std::string, std::string>& env,
                int stdioFd = -1, int passFd = -1);
    ~GateProcess();
    // The exit status, or -1 when the program did not end within the bound (it is killed).
    int waitExit(double boundSeconds = 20);
    std::string localScreen() const;  // the dumped 25 rows, after the exit
    pid_t pid() const { return pid_; }

private:
    const GateDirectory& dir_;
    pid_t pid_ = -1;
    int status_ = -1;
};

#endif
