// The caller's wire, logged: socat between the caller's client and the node, on loopback
// (or between the two ends of a pseudo-terminal pair for a client on a serial port), with
// every chunk each way written to a log, so a test can show the bytes a client really sent.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_WIRE_PROXY_H
#define TOLVEK_TESTS_SUPPORT_E2E_WIRE_PROXY_H

#include <stdint.h>
#include <sys/types.h>

#include <string>

class WireProxy {
public:
    // A loopback port that forwards to the node's port: the client dials port().
    static WireProxy tcp(const std::string& dir, uint16_t nodePort);
    // Two pseudo-terminals joined: the node opens nodeTty(), the client callerTty().
    static WireProxy ttyPair(const std::string& dir);
    WireProxy(WireProxy&& other) noexcept;
    ~WireProxy();  // ends socat

    bool started() const { return pid_ > 0; }
    uint16_t port() const { return port_; }
    std::string nodeTty() const { return dir_ + "/node.tty"; }
    std::string callerTty() const { return dir_ + "/caller.tty"; }
    // Waits (bounded) until the proxy takes callers (a pair: the node's end is there); false
    // when it never does.
    bool ready() const;
    // A pair's client end is made once the node has opened its end.
    bool callerEndReady() const;

    std::string fromCaller() const { return direction('>'); }  // all the client sent
    std::string toCaller() const { return direction('<'); }    // all the node sent
    // Both ways, chunk by chunk, bytes outside printable ASCII as \xNN: for a failure.
    std::string transcript() const;

private:
    WireProxy(const std::string& dir) : dir_(dir) {}
    std::string direction(char arrow) const;
    std::string dir_;
    std::string log_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    bool tty_ = false;
};

// The program's path as the shell finds it on the PATH; "" when it is nowhere there.
std::string programOnPath(const std::string& name);

// Bytes as text: printable ASCII as it stands, everything else as \xNN.
std::string escapedBytes(const std::string& bytes);

#endif
