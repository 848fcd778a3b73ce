// The caller's end of a line to the finished binary: a loopback socket, a socket pair or a
// pseudo-terminal's master, raw or telnet. Every wait is bounded.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_LINE_CALLER_H
#define TOLVEK_TESTS_SUPPORT_E2E_LINE_CALLER_H

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

// The caller's end. In telnet mode protocol bytes are taken out of what is received and
// 0xFF is doubled on sending.
class Caller {
public:
    explicit Caller(bool telnet) : telnet_(telnet) {}
    ~Caller();
    bool connectTo(uint16_t port, double boundSeconds = 10);
    void adopt(int fd) { fd_ = fd; }  // a socket, or a pseudo-terminal's master
    void type(const std::string& bytes);
    void typeRaw(const std::string& bytes);  // as they stand, telnet commands included
    // Reads until text has arrived (after `from`); false when the bound passes first.
    bool waitFor(const std::string& text, double boundSeconds = 10, size_t from = 0);
    // Reads until seen(everything received) holds; false when the bound passes first.
    bool waitUntil(const std::function<bool(const std::string&)>& seen, double boundSeconds = 10);
    // Reads whatever comes until the line closes or the bound passes.
    void readToEnd(double boundSeconds = 10);
    void hangUp();
    // The caller's end closes its sending side (a FIN, not a reset: nothing unread here is
    // thrown away); he can still read.
    void closeSending();
    // The line drops at once: unsent and unread bytes are thrown away (a reset).
    void dropLine();
    // Sends as much of bytes as the line takes while *stop stays false.
    size_t flood(const std::string& bytes, const bool* stop);
    // Sends as much of bytes as the line takes within the bound (a burst in as few writes as
    // the line allows), and how much that was.
    size_t sendFor(const std::string& bytes, double boundSeconds);
    const std::string& received() const { return received_; }
    size_t mark() const { return received_.size(); }

private:
    bool readSome(int timeoutMillis);
    size_t sendWhile(const std::string& bytes, const std::function<bool()>& go);
    void takeData(const uint8_t* bytes, size_t n);

    bool telnet_;
    int fd_ = -1;
    std::string received_;
    int telnetState_ = 0;
};

#endif
