#include "tests/support/e2e/wire_proxy.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/e2e/child_process.h"
#include "tests/support/e2e/remote_call.h"

namespace {

// socat -x -v writes each chunk as a header line ("> date time  length=N from=A to=B", the
// arrow showing its way), then lines of up to 16 bytes in hex at fixed columns, then "--".
struct Chunk {
    char arrow;
    std::string bytes;
};

std::vector<Chunk> readChunks(const std::string& path) {
    std::vector<Chunk> chunks;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 2 && (line[0] == '>' || line[0] == '<') && line[1] == ' ') {
            chunks.push_back({line[0], ""});
            continue;
        }
        if (chunks.empty() || line.empty() || line[0] != ' ') continue;
        for (size_t i = 0; i < 16; i++) {
            size_t at = 1 + 3 * i;
            if (at + 2 > line.size() || !isxdigit((unsigned char)line[at]) ||
                !isxdigit((unsigned char)line[at + 1]))
                break;
            chunks.back().bytes += char(std::stoi(line.substr(at, 2), nullptr, 16));
        }
    }
    return chunks;
}

template <class F> bool pollFor(F done) {
    for (int i = 0; i < 200; i++) {  // 10 s: a bound for a loaded machine, not a timing
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

pid_t startSocat(const std::string& log, const std::string& left, const std::string& right) {
    ChildOptions options;
    options.input = ChildOptions::DEV_NULL;
    options.outputFile = log;
    options.ownProcessGroup = true;
    std::string path = programOnPath("socat");
    if (path.empty()) return -1;
    return startChild(path, {"socat", "-x", "-v", left, right}, options);
}

}  // namespace

WireProxy WireProxy::tcp(const std::string& dir, uint16_t nodePort) {
    WireProxy proxy(dir);
    proxy.log_ = dir + "/wire.log";
    proxy.port_ = freeLoopbackPort();
    proxy.pid_ = startSocat(
        proxy.log_, "TCP-LISTEN:" + std::to_string(proxy.port_) + ",bind=127.0.0.1,reuseaddr",
        "TCP:127.0.0.1:" + std::to_string(nodePort));
    return proxy;
}

WireProxy WireProxy::ttyPair(const std::string& dir) {
    WireProxy proxy(dir);
    proxy.tty_ = true;
    proxy.log_ = dir + "/wire.log";
    // Each end waits for its program to open it, so that the client's close is an end of
    // file that ends socat, and the node then sees its line hang up. The node's end comes
    // first: the node opens its port at start, before the client is run.
    proxy.pid_ = startSocat(proxy.log_, "PTY,raw,echo=0,wait-slave,link=" + proxy.nodeTty(),
                            "PTY,raw,echo=0,wait-slave,link=" + proxy.callerTty());
    return proxy;
}

WireProxy::WireProxy(WireProxy&& other) noexcept
    : dir_(other.dir_), log_(other.log_), pid_(other.pid_), port_(other.port_), tty_(other.tty_) {
    other.pid_ = -1;
}

WireProxy::~WireProxy() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

bool WireProxy::ready() const {
    if (pid_ <= 0) return false;
    if (!tty_) return waitForLoopbackListener(port_);
    struct stat st;
    return pollFor([&] { return stat(nodeTty().c_str(), &st) == 0; });
}

bool WireProxy::callerEndReady() const {
    struct stat st;
    return pollFor([&] { return stat(callerTty().c_str(), &st) == 0; });
}

// On a pseudo-terminal pair the node's end is socat's first address, so its arrows point
// the other way.
std::string WireProxy::direction(char arrow) const {
    if (tty_) arrow = arrow == '>' ? '<' : '>';
    std::string all;
    for (const Chunk& c : readChunks(log_))
        if (c.arrow == arrow) all += c.bytes;
    return all;
}

std::string WireProxy::transcript() const {
    std::ostringstream out;
    for (const Chunk& c : readChunks(log_))
        out << ((c.arrow == '>') != tty_ ? "caller -> node: " : "node -> caller: ")
            << escapedBytes(c.bytes) << "\n";
    return out.str();
}

std::string programOnPath(const std::string& name) {
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string escapedBytes(const std::string& bytes) {
    std::string out;
    char hex[8];
    for (unsigned char b : bytes) {
        if (b >= 32 && b < 127 && b != '\\') {
            out += char(b);
        } else {
            snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        }
    }
    return out;
}
