/*
 * Sets up a remote call from both sides: a temporary gate directory, the node as a child process
 * running in it, and a caller that talks to it over a descriptor. The files must stand before the
 * process starts, since the child runs the binary at once. What the caller reads, less the telnet
 * commands if it speaks telnet, collects in one buffer that waitFor searches; reading happens
 * inside such calls, not in the background.
 */
#include "tests/e2e_remote/remote_call.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

double nowSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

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
    pid_ = fork();
    if (pid_ != 0) return;
    if (chdir(dir.path().c_str()) != 0) _exit(120);
    setenv("TOLVEK_DRIVE_C", dir.path().c_str(), 1);
    setenv("TOLVEK_CONSOLE", ("dump:" + dir.path() + "/SCREEN.TXT").c_str(), 1);
    setenv("TZ", "UTC", 1);
    // Applied last, so that a test can replace the drive, console or time zone set above.
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (stdioFd >= 0) {
        dup2(stdioFd, 0);
        dup2(stdioFd, 1);
    } else {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
    }
    if (passFd >= 0) dup2(passFd, 3);
    // An inherited copy of the caller's end would keep the line open after the caller hangs up and
    // hide the hang-up from the node.
    for (int fd = 4; fd < 256; fd++) close(fd);
    execl(TOLVEK_BINARY, "tolvek", (char*)nullptr);
    _exit(121);
}

GateProcess::~GateProcess() {
    // With a bound of zero, a node still running is killed almost at once and reaped, so that it
    // does not outlive its test.
    if (pid_ > 0 && status_ == -1) waitExit(0);
}

int GateProcess::waitExit(double boundSeconds) {
    // A child can be reaped only once, so a second call answers from the saved status.
    if (status_ != -1) return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    double until = nowSeconds() + boundSeconds;
    for (;;) {
        int status;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            status_ = status;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (nowSeconds() > until) {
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
    double until = nowSeconds() + boundSeconds;
    while (nowSeconds() < until) {
        // Attempts are refused until the node listens; each try takes a new socket, since one
        // whose connect failed is not dependable for another.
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
        // Telnet sends a data byte 255 as 255 255; typeRaw leaves bytes as they are, for commands
        // sent on purpose.
        if (telnet_ && (uint8_t)c == IAC) wire += c;
    }
    typeRaw(wire);
}

void Caller::typeRaw(const std::string& wire) {
    size_t sent = 0;
    while (sent < wire.size()) {
        // send may take only part, so the rest goes round again; MSG_NOSIGNAL turns a closed line
        // into an error instead of a SIGPIPE that would end the test.
        ssize_t n = ::send(fd_, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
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
        // The state outlives the call because a command can be split between two reads. The bytes
        // 255 251 1 65 pass through COMMAND and OPTION and leave only the 65, an A.
        switch (telnetState_) {
        case DATA:
            if (b == IAC) telnetState_ = COMMAND;
            else received_ += (char)b;
            break;
        case COMMAND:
            if (b == IAC) { received_ += (char)b; telnetState_ = DATA; }
            else if (b == SB) telnetState_ = SUBNEG;
            else if (b >= WILL && b <= DONT) telnetState_ = OPTION;
            else telnetState_ = DATA;
            break;
        case OPTION: telnetState_ = DATA; break;
        case SUBNEG: if (b == IAC) telnetState_ = SUBNEG_IAC; break;
        // Only 255 240 ends a subnegotiation; a doubled 255 inside it goes back to skipping.
        case SUBNEG_IAC: telnetState_ = b == SE ? DATA : SUBNEG; break;
        }
    }
}

bool Caller::readSome(int timeoutMillis) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    // Silence within the timeout still gives true: false is kept for a line that has ended or
    // failed.
    if (poll(&p, 1, timeoutMillis) <= 0) return true;
    uint8_t buffer[65536];
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    takeData(buffer, (size_t)n);
    return true;
}

bool Caller::waitFor(const std::string& text, double boundSeconds, size_t from) {
    double until = nowSeconds() + boundSeconds;
    // The whole buffer from the given position is searched, so text split between reads is found,
    // and a position taken earlier keeps old output from matching.
    while (received_.find(text, from) == std::string::npos) {
        if (nowSeconds() > until) return false;
        if (!readSome(50)) return received_.find(text, from) != std::string::npos;
    }
    return true;
}

void Caller::readToEnd(double boundSeconds) {
    double until = nowSeconds() + boundSeconds;
    while (nowSeconds() < until && readSome(50)) {
    }
}

void Caller::hangUp() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

void Caller::dropLine() {
    if (fd_ < 0) return;
    // Lingering for zero seconds makes close reset the connection and discard unsent data instead
    // of ending it in order.
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    hangUp();
}

size_t Caller::flood(const std::string& bytes, const bool* stop) {
    size_t sent = 0;
    // The atomic load lets another thread set stop; the 50 ms poll below keeps a full line from
    // delaying its notice for long.
    while (sent < bytes.size() && !__atomic_load_n(stop, __ATOMIC_ACQUIRE)) {
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) break;
        if (n > 0) sent += (size_t)n;
    }
    return sent;
}

uint16_t freeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel for a free port, which getsockname reports; the socket is closed
    // before returning so that the node can bind it.
    bind(fd, (sockaddr*)&addr, sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, (sockaddr*)&addr, &len);
    close(fd);
    return ntohs(addr.sin_port);
}

std::string renderCallerScreen(const std::string& bytes) {
    char tmpl[] = "/tmp/tolvek-caller-XXXXXX";
    int fd = mkstemp(tmpl);
    if (write(fd, bytes.data(), bytes.size()) < 0) {
    }
    close(fd);
    // The script gets the bytes by file name, and what it prints is the result, empty when it
    // cannot be started.
    std::string command = std::string("/usr/bin/python3 ") + TOLVEK_SOURCE_DIR +
                          "/tests/e2e_remote/render_screen.py " + tmpl;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    unlink(tmpl);
    return out;
}
