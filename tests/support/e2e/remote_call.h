// The finished binary on a real line: a gate directory on the host disk, the program started
// with its COM2 wired as the test says, and a caller on a loopback socket (or a socket pair)
// that types, reads what it is sent and hangs up. Every wait is bounded.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_REMOTE_CALL_H
#define TOLVEK_TESTS_SUPPORT_E2E_REMOTE_CALL_H

#include <stdint.h>
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/program/gate_files.h"

// A fresh directory that stands for drive C: with TOLVEK.CNF, BBS/DOOR.SYS and the text file.
class GateDirectory {
public:
    GateDirectory();
    ~GateDirectory();
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    void writeGateFiles(const ConfigFile& config, const DropFile& dropFile,
                        const std::string& textName, const std::string& textBody) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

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

// A loopback port that nothing listens on just now.
uint16_t freeLoopbackPort();
// Waits until something listens on the loopback port, without connecting to it (a connection
// would take the one caller a listening line waits for); false when the bound passes first.
bool waitForLoopbackListener(uint16_t port, double boundSeconds = 10);

// The caller's screen as a terminal shows it: 25 rows of 80 columns rendered by a terminal
// emulator from the bytes received, trailing blanks cut, '\n' between rows.
std::string renderCallerScreen(const std::string& bytes);

// A terminal's 80 x 25 cells: each cell's character (UTF-8) and its colours as a PC text
// attribute (foreground in the low nibble, bright adding 8, background in the high nibble).
class TerminalScreen {
public:
    static const int ROWS = 25, COLUMNS = 80;
    std::string row(int r) const;  // the row's text, trailing blanks cut
    std::string text() const;      // every row, '\n' between them
    std::string glyph(int r, int c) const;
    int attribute(int r, int c) const;
    // Where text first starts on the screen; false when it is nowhere.
    bool find(const std::string& text, int* r, int* c) const;
    // The one attribute of every non-blank cell of text where it first appears; -1 when the
    // text is nowhere or its cells differ.
    int attributeOf(const std::string& text) const;
    // Builds the screen from what the renderer prints; an empty screen when it printed less.
    static TerminalScreen parse(const std::string& rendered);

private:
    std::vector<std::vector<std::string>> glyphs_;
    std::vector<std::vector<int>> attributes_;
};

// What a BBS caller's terminal (code page 437, ANSI-BBS) shows after receiving bytes.
TerminalScreen renderBbsTerminal(const std::string& bytes);
// The same caller on an ordinary terminal that reads UTF-8.
TerminalScreen renderUtf8Terminal(const std::string& bytes);
// The screen in a `tmux capture-pane -e -p` capture, with its colours.
TerminalScreen renderTerminalCapture(const std::string& capture);

#endif
