// One BBS node for the load test: its own directory (TOLVEK.CNF, BBS/DOOR.SYS, the text
// file) on drive C:, a directory shared by every node on drive S: (the access list), and
// the real tolvek binary listening on a loopback port for its telnet caller.
#ifndef TOLVEK_TESTS_E2E_LOAD_NODE_PROCESS_H
#define TOLVEK_TESTS_E2E_LOAD_NODE_PROCESS_H

#include <sys/types.h>

#include <string>

class NodeProcess {
public:
    NodeProcess(const std::string& dir, const std::string& sharedDir);
    ~NodeProcess();  // a node still running is killed

    void writeFile(const std::string& relative, const std::string& bytes) const;
    // Starts the binary on a free loopback port; false when it could not be started.
    bool start(const std::string& binary);
    int port() const { return port_; }
    // The exit status, or -1 when the node had not ended within `seconds`.
    int waitExit(double seconds);
    // User and system CPU the node has used so far, in seconds.
    double cpuSeconds() const;

private:
    std::string dir_, shared_;
    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = -1;
};

#endif
