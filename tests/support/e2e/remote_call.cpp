#include "tests/support/e2e/remote_call.h"

#include "tests/support/e2e/monotonic_seconds.h"
#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/command_output.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

enum : uint8_t { IAC = 255, SB = 250, SE = 240, WILL = 251, DONT = 254 };
enum { DATA, COMMAND, OPTION, SUBNEG, SUBNEG_IAC };

}  // namespace

GateDirectory::GateDirectory() {
    char tmpl[] = "/tmp/tolvek-e2e-XXXXXX";
    path_ = mkdtemp(tmpl);
    fs::create_directories(path_ + "/BBS");
}

GateDirectory::~GateDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void GateDirectory::write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(path_ + "/" + relative, std::ios::binary) << bytes;
}

std::string GateDirectory::read(const std::string& relative) const {
    std::ifstream in(path_ + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void GateDirectory::writeGateFiles(const ConfigFile& config, const DropFile& dropFile,
                                   const std::string& textName, const std::string& textBody) const {
    write("TOLVEK.CNF", config.text());
    write("BBS/DOOR.SYS", dropFile.text());
    write(textName, textBody);
}

GateProcess::GateProcess(const GateDirectory& dir, const std::map<std::string, std::string>& env,
                         int stdioFd, int passFd)
    : dir_(dir) {
    ChildOptions options;
    options.directory = dir.path();
    options.environment = {{"TOLVEK_DRIVE_C", dir.path()},
                           {"TOLVEK_CONSOLE", "dump:" + dir.path() + "/SCREEN.TXT"},
                           {"TZ", "UTC"}};
    for (const auto& [name, value] : env) options.environment[name] = value;
    options.input = options.output = stdioFd >= 0 ? stdioFd : ChildOptions::DEV_NULL;
    if (passFd >= 0) options.descriptors.push_back({passFd, 3});
    options.closeFrom = 4;
    pid_ = startChild(TOLVEK_BINARY, {"tolvek"}, options);
}

GateProcess::~GateProcess() {
    if (pid_ > 0 && status_ == -1) waitExit(0);
}

int GateProcess::waitExit(double boundSeconds) {
    if (status_ != -1) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    if (pid_ <= 0) return -1;  // never started
    double until = monotonicSeconds() + boundSeconds;
    for (;;) {
        int status;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = status;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (monotonicSeconds() > until) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            status_ = status;
            return -1;
        }
        usleep(10000);
    }
}

std::string GateProcess::localScreen() const { return dir_.read("SCREEN.TXT"); }

Caller::~Caller() { hangUp(); }

bool Caller::connectTo(uint16_t port, double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    while (monotonicSeconds() < until) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0) {
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fd_ = fd;
            return true;
        }
        close(fd);
        usleep(20000);
    }
    return false;
}

void Caller::type(const std::string& bytes) {
    std::string wire;
    for (char c : bytes) {
        wire += c;
        if (telnet_ && (uint8_t)c == IAC) wire += c;
    }
    typeRaw(wire);
}

void Caller::typeRaw(const std::string& wire) {
    size_t sent = 0;
    while (sent < wire.size()) {
        ssize_t n = ::send(fd_, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = write(fd_, wire.data() + sent, wire.size() - sent);
        if (n <= 0) return;
        sent += (size_t)n;
    }
}

// Negotiations are not answered: the program must get by with a caller that ignores them.
void Caller::takeData(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; i++) {
        uint8_t b = bytes[i];
        if (!telnet_) {
            received_ += (char)b;
            continue;
        }
        switch (telnetState_) {
        case DATA:
            if (b == IAC) telnetState_ = COMMAND;
            else received_ += (char)b;
            break;
        case COMMAND:
            if (b == IAC) {
                received_ += (char)b;
                telnetState_ = DATA;
            } else if (b == SB) telnetState_ = SUBNEG;
            else if (b >= WILL && b <= DONT) telnetState_ = OPTION;
            else telnetState_ = DATA;
            break;
        case OPTION: telnetState_ = DATA; break;
        case SUBNEG:
            if (b == IAC) telnetState_ = SUBNEG_IAC;
            break;
        case SUBNEG_IAC: telnetState_ = b == SE ? DATA : SUBNEG; break;
        }
    }
}

bool Caller::readSome(int timeoutMillis) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMillis) <= 0) return true;
    uint8_t buffer[65536];
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n < 0 && errno == ENOTSOCK) n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    takeData(buffer, (size_t)n);
    return true;
}

bool Caller::waitFor(const std::string& text, double boundSeconds, size_t from) {
    double until = monotonicSeconds() + boundSeconds;
    while (received_.find(text, from) == std::string::npos) {
        if (monotonicSeconds() > until) return false;
        if (!readSome(50)) return received_.find(text, from) != std::string::npos;
    }
    return true;
}

bool Caller::waitUntil(const std::function<bool(const std::string&)>& seen, double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    while (!seen(received_)) {
        if (monotonicSeconds() > until) return false;
        if (!readSome(50)) return seen(received_);
    }
    return true;
}

void Caller::readToEnd(double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    while (monotonicSeconds() < until && readSome(50)) {
    }
}

void Caller::hangUp() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void Caller::closeSending() {
    if (fd_ >= 0) shutdown(fd_, SHUT_WR);
}

void Caller::dropLine() {
    if (fd_ < 0) return;
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    hangUp();
}

size_t Caller::flood(const std::string& bytes, const bool* stop) {
    return sendWhile(bytes, [stop] { return !__atomic_load_n(stop, __ATOMIC_ACQUIRE); });
}

size_t Caller::sendFor(const std::string& bytes, double boundSeconds) {
    double until = monotonicSeconds() + boundSeconds;
    return sendWhile(bytes, [until] { return monotonicSeconds() < until; });
}

size_t Caller::sendWhile(const std::string& bytes, const std::function<bool()>& go) {
    size_t sent = 0;
    while (sent < bytes.size() && go()) {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) break;
        if (n > 0) sent += (size_t)n;
    }
    return sent;
}

// /proc/net/tcp lists each socket as "sl: local_address rem_address st ...", the address as
// hex IP:PORT and the state 0A for a listening socket.
bool waitForLoopbackListener(uint16_t port, double boundSeconds) {
    char wanted[32];
    snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    double until = monotonicSeconds() + boundSeconds;
    while (monotonicSeconds() < until) {
        std::ifstream table("/proc/net/tcp");
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            if (local == wanted && state == "0A") return true;
        }
        usleep(10000);
    }
    return false;
}

namespace {

// The probe is close-on-exec: a test that starts a process from another thread meanwhile (the
// differential tests start DOSBox and the node at once) would otherwise hand the bound probe
// to that process, which then holds the port for its whole life.
bool loopbackPortIsFree(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    bool free = bind(fd, (sockaddr*)&addr, sizeof addr) == 0;
    close(fd);
    return free;
}

// A claim on a port among the tests on this machine: an flock on a file named after it,
// held until this process ends (the kernel lets go of it then, however the process ends).
// Checking that nothing is bound is not enough: a node or DOSBox binds its port a while
// after the test chose it, and another test may choose the same port meanwhile.
bool claimPortAmongTests(uint16_t port) {
    static const std::string dir = [] {
        const char* tmp = getenv("TMPDIR");
        std::string d = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolvek-test-ports-" +
                        std::to_string(getuid());
        mkdir(d.c_str(), 0700);
        return d;
    }();
    std::string path = dir + "/" + std::to_string(port);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // no claims possible here: the bind check alone decides
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    return true;  // the descriptor stays open, and with it the claim
}

}  // namespace

// The port is taken below the kernel's ephemeral range (32768 and up by default): a port that
// bind() hands out from that range can go to another test's outgoing connection before the
// node binds it ("Address already in use" under a parallel suite). Each process starts at a
// place of its own in the range, so that parallel tests seldom try the same port, and claims
// the port it takes, so that they never take the same one. Threads of one test take ports
// at once (the two builds of a differential test), hence the atomic counter.
uint16_t freeLoopbackPort() {
    const unsigned first = 20000, count = 12000;
    static std::atomic<unsigned> next{unsigned(getpid()) * 7919u + unsigned(time(nullptr))};
    for (unsigned tries = 0; tries < count; tries++) {
        uint16_t port = uint16_t(first + next++ % count);
        if (claimPortAmongTests(port) && loopbackPortIsFree(port)) return port;
    }
    return 0;
}

namespace {

// Runs the terminal emulator's script on bytes with the option given ("" for plain text).
std::string runRenderer(const std::string& option, const std::string& bytes) {
    char tmpl[] = "/tmp/tolvek-caller-XXXXXX";
    int fd = mkstemp(tmpl);
    if (write(fd, bytes.data(), bytes.size()) < 0) {
    }
    close(fd);
    std::string command = std::string("/usr/bin/python3 ") + TOLVEK_SOURCE_DIR +
                          "/tests/support/e2e/render_screen.py " + option + " " + tmpl;
    std::string out = commandOutput(command);
    unlink(tmpl);
    return out;
}

// The UTF-8 characters of a row, one string each.
std::vector<std::string> utf8Characters(const std::string& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        size_t n = 1;
        while (i + n < row.size() && ((uint8_t)row[i + n] & 0xC0) == 0x80) n++;
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::string renderCallerScreen(const std::string& bytes) { return runRenderer("", bytes); }

TerminalScreen renderBbsTerminal(const std::string& bytes) {
    return TerminalScreen::parse(runRenderer("--bbs", bytes));
}

TerminalScreen renderUtf8Terminal(const std::string& bytes) {
    return TerminalScreen::parse(runRenderer("--utf8", bytes));
}

TerminalScreen renderTerminalCapture(const std::string& capture) {
    return TerminalScreen::parse(runRenderer("--capture", capture));
}

TerminalScreen TerminalScreen::parse(const std::string& rendered) {
    TerminalScreen screen;
    screen.glyphs_.assign(ROWS, std::vector<std::string>(COLUMNS, " "));
    screen.attributes_.assign(ROWS, std::vector<int>(COLUMNS, 0));
    std::vector<std::string> lines;
    std::istringstream in(rendered);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (lines.size() < 2 * ROWS) return screen;
    for (int r = 0; r < ROWS; r++) {
        std::vector<std::string> cells = utf8Characters(lines[r]);
        const std::string& attributes = lines[ROWS + r];
        for (int c = 0; c < COLUMNS && c < (int)cells.size(); c++) screen.glyphs_[r][c] = cells[c];
        for (int c = 0; c < COLUMNS && 2 * c + 1 < (int)attributes.size(); c++)
            screen.attributes_[r][c] = (int)strtol(attributes.substr(2 * c, 2).c_str(), nullptr,
                                                   16);
    }
    return screen;
}

std::string TerminalScreen::row(int r) const {
    std::string out;
    for (const std::string& g : glyphs_[r]) out += g;
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

std::string TerminalScreen::text() const {
    std::string out;
    for (int r = 0; r < ROWS; r++) out += row(r) + (r + 1 < ROWS ? "\n" : "");
    return out;
}

std::string TerminalScreen::glyph(int r, int c) const { return glyphs_[r][c]; }

int TerminalScreen::attribute(int r, int c) const { return attributes_[r][c]; }

bool TerminalScreen::find(const std::string& text, int* r, int* c) const {
    std::vector<std::string> wanted = utf8Characters(text);
    for (int row = 0; row < ROWS; row++) {
        for (int column = 0; column + (int)wanted.size() <= COLUMNS; column++) {
            size_t i = 0;
            while (i < wanted.size() && glyphs_[row][column + i] == wanted[i]) i++;
            if (i < wanted.size()) continue;
            *r = row;
            *c = column;
            return true;
        }
    }
    return false;
}

int TerminalScreen::attributeOf(const std::string& text) const {
    int r, c;
    if (text.empty() || !find(text, &r, &c)) return -1;
    std::vector<std::string> cells = utf8Characters(text);
    int found = -1;
    for (size_t i = 0; i < cells.size(); i++) {
        if (cells[i] == " ") continue;
        int a = attributes_[r][c + i];
        if (found != -1 && a != found) return -1;
        found = a;
    }
    return found;
}
