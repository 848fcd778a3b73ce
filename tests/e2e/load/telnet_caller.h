// A caller on a loopback telnet connection: connects (waiting for the node to listen), types
// bytes, and reads what the node sends with the telnet commands taken out. Every wait is
// bounded by a deadline.
#ifndef TOLVEK_TESTS_E2E_LOAD_TELNET_CALLER_H
#define TOLVEK_TESTS_E2E_LOAD_TELNET_CALLER_H

#include <string>

class TelnetCaller {
public:
    ~TelnetCaller();
    bool connectTo(int port, double seconds);
    void type(const std::string& bytes);
    // Reads until `text` has arrived (true), the line closes or the time is up (false).
    bool waitFor(const std::string& text, double seconds);
    // Reads until the node hangs up (true) or the time is up.
    bool readToEnd(double seconds);
    const std::string& seen() const { return seen_; }

private:
    bool readSome(double deadline);
    void takeByte(unsigned char b);

    int fd_ = -1;
    bool closed_ = false;
    std::string seen_;
    int state_ = 0;  // 0 data, 1 after IAC, 2 option byte, 3 subnegotiation, 4 IAC in it
};

#endif
