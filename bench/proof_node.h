// The real binary as one BBS node for the start-up and memory figures: a node directory
// with the gate's files from the test support, and the caller's end of a raw loopback
// socket that the node connects out to (TOLVEK_COM1=tcp:127.0.0.1:PORT), so that the first
// byte on it is the program's own.
#ifndef TOLVEK_BENCH_PROOF_NODE_H
#define TOLVEK_BENCH_PROOF_NODE_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/e2e/child_process.h"
#include "tests/support/program/gate_files.h"

namespace proof {

inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A node directory for a remote password call (SESAME) on COM1.
inline std::string makeNodeDir() {
    char dirTemplate[] = "/tmp/tolvek-bench.XXXXXX";
    std::string dir = mkdtemp(dirTemplate);
    mkdir((dir + "/BBS").c_str(), 0755);
    ConfigFile config;
    config.mode(2);
    DropFile dropFile;
    dropFile.remote(1);
    std::ofstream(dir + "/TOLVEK.CNF", std::ios::binary) << config.text();
    std::ofstream(dir + "/BBS/DOOR.SYS", std::ios::binary) << dropFile.text();
    std::ofstream(dir + "/NOTICE.TXT", std::ios::binary) << "Welcome, caller.\r\n";
    return dir;
}

// A listening loopback socket; its port in *port.
inline int listenLoopback(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 4);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

inline pid_t startNode(const std::string& dir, int port) {
    ChildOptions options;
    options.input = options.output = options.errors = ChildOptions::DEV_NULL;
    options.directory = dir;
    options.environment = {{"TOLVEK_COM1", "tcp:127.0.0.1:" + std::to_string(port)},
                           {"TOLVEK_CONSOLE", "none"},
                           {"TOLVEK_DRIVE_C", dir}};
    return startChild(TOLVEK_BINARY, {"tolvek"}, options);
}

// Waits up to `ms` for a byte on fd; false on timeout or close.
inline bool readByte(int fd, int ms, char* out) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0 && read(fd, out, 1) == 1;
}

// Reads until `text` has arrived, for at most `ms`.
inline bool readUntil(int fd, const std::string& text, int ms) {
    std::string seen;
    char c;
    auto start = std::chrono::steady_clock::now();
    while (seen.find(text) == std::string::npos) {
        int left = ms - static_cast<int>(secondsSince(start) * 1000);
        if (left <= 0 || !readByte(fd, left, &c)) return false;
        seen += c;
    }
    return true;
}

inline void removeDir(const std::string& dir) {
    std::string cmd = "rm -rf '" + dir + "'";
    (void)!system(cmd.c_str());
}

}  // namespace proof

#endif
