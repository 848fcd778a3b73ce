/*
 * Runs the finished binary in a detached tmux session of 80 by 25 cells, so that a test can press
 * keys and read the screen back as text. Each step is a tmux command handed to a shell, addressed
 * to a server whose socket name carries the test's process id. Gate files are written first, then
 * start or run opens the session that the key and screen calls address. The exit status comes back
 * through a file in the gate directory.
 */
#include "tmux_console.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Each single quote closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. A result can be quoted once more, as run does.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string runCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

template <class F>
bool pollFor(F done) {
    for (int i = 0; i < 400; i++) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TmuxConsole::TmuxConsole() {
    char templ[] = "/tmp/tolvek-e2e-XXXXXX";
    dir_ = mkdtemp(templ) ? templ : "/tmp";
    socket_ = "tolvek-e2e-" + std::to_string(getpid());
}

TmuxConsole::~TmuxConsole() {
    close();
    // With /tmp as the fallback there is no directory of the test's own to delete.
    if (dir_ != "/tmp") runCommand("rm -rf " + quoted(dir_));
}

std::string TmuxConsole::tmux(const std::string& args) const {
    return runCommand("tmux -L " + socket_ + " " + args + " 2>/dev/null");
}

void TmuxConsole::writeFile(const std::string& relative, const std::string& bytes) {
    std::string path = dir_ + "/" + relative;
    size_t slash = path.rfind('/');
    runCommand("mkdir -p " + quoted(path.substr(0, slash)));
    std::ofstream(path, std::ios::binary) << bytes;
}

void TmuxConsole::start(const std::vector<std::string>& env) {
    std::string settings = "TOLVEK_DRIVE_C=" + quoted(dir_);
    for (const std::string& e : env) settings += " " + quoted(e);
    run("env " + settings + " " + quoted(TOLVEK_BINARY) + " TOLVEK.CNF");
}

void TmuxConsole::run(const std::string& commandLine) {
    // The sleep keeps the pane open after the program ends, so its last screen can still be
    // captured.
    std::string program = "cd " + quoted(dir_) + " && " + commandLine + "; echo $? > exit.code; sleep 600";
    tmux("-f /dev/null new-session -d -x 80 -y 25 -s door " + quoted("sh -c " + quoted(program)));
}

// The server leaves its socket behind when it is killed; where tmux keeps it is fixed.
void TmuxConsole::close() {
    tmux("kill-server");
    const char* base = getenv("TMUX_TMPDIR");
    std::string socketPath = std::string(base && *base ? base : "/tmp") + "/tmux-" +
                             std::to_string(getuid()) + "/" + socket_;
    unlink(socketPath.c_str());
}

void TmuxConsole::keys(const std::vector<std::string>& names) {
    for (const std::string& k : names) {
        // Names go in unquoted and tmux reads them as keys, such as Enter; type sends its text
        // literally.
        tmux("send-keys -t door " + k);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void TmuxConsole::type(const std::string& text) { tmux("send-keys -t door -l " + quoted(text)); }

std::string TmuxConsole::screen() const { return tmux("capture-pane -p -t door"); }

std::string TmuxConsole::screenWithColours() const { return tmux("capture-pane -e -p -t door"); }

std::string TmuxConsole::row(int n) const {
    std::istringstream in(screen());
    std::string line;
    for (int i = 0; std::getline(in, line); i++)
        if (i == n) return line;
    return "";
}

bool TmuxConsole::waitFor(const std::string& text) const {
    return pollFor([&] { return screen().find(text) != std::string::npos; });
}

int TmuxConsole::exitCode() const {
    int code = -1;
    // The shell creates the file before the number is in it, so a failed read is tried again; -1
    // is left when none comes in time.
    pollFor([&] {
        std::ifstream in(dir_ + "/exit.code");
        return static_cast<bool>(in >> code);
    });
    return code;
}
