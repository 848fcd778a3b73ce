#include "tests/support/e2e/tmux_pane.h"
#include "tests/support/e2e/command_output.h"

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

namespace {
const int kWaitSteps = 400;  // 400 x 50 ms: a bound for a loaded machine, not a timing
const useconds_t kStepMicros = 50000;

// Each pane gets a server of its own, so tests running at once never share one.
std::string newServerName() {
    static int panes = 0;
    return "tolvek-test-" + std::to_string(getpid()) + "-" + std::to_string(++panes);
}

// The parent of each process that is still there and not a zombie.
std::vector<std::pair<pid_t, pid_t>> livingProcessesAndParents() {
    std::vector<std::pair<pid_t, pid_t>> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (dirent* entry = readdir(proc)) {
        pid_t pid = atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t end = line.rfind(')');  // the name in parentheses may hold anything
        if (end == std::string::npos) continue;
        std::istringstream rest(line.substr(end + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (state != 'Z') found.push_back({pid, parent});
    }
    closedir(proc);
    return found;
}

// Every process below `root`, however deep.
std::set<pid_t> descendantsOf(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> all = livingProcessesAndParents();
    std::set<pid_t> below;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : all)
            if ((parent == root || below.count(parent)) && below.insert(pid).second) grew = true;
    }
    return below;
}
}  // namespace

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::vector<std::string> rowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    for (size_t start = 0, end; (end = screen.find('\n', start)) != std::string::npos;
         start = end + 1)
        rows.push_back(screen.substr(start, end - start));
    return rows;
}

TmuxPane::TmuxPane(int columns, int rows) { open(columns, rows, "env PS1=\"$ \" /bin/sh"); }

TmuxPane::TmuxPane(int columns, int rows, const std::string& command) {
    open(columns, rows, "sh -c " + shellQuote(command));
}

// A test that ends with its program still running ends the program as a person would, with
// SIGTERM, before the terminal goes: a program built with the sanitizers that is hung up
// while its leak check runs can lose the check's stop to the SIGCONT of the hang-up and then
// spin for ever (seen: tolvek-console-demo processes left at 100 % CPU by parallel runs).
// What has not ended within the bound is killed.
TmuxPane::~TmuxPane() {
    if (open_) endPrograms();
    close();
}

void TmuxPane::endPrograms() {
    pid_t shell = atoi(format("#{pane_pid}").c_str());
    if (shell <= 0) return;
    std::set<pid_t> programs = descendantsOf(shell);
    for (pid_t pid : programs) kill(pid, SIGTERM);
    for (int step = 0; step < kWaitSteps && !programs.empty(); step++) {
        usleep(kStepMicros / 5);
        programs = descendantsOf(shell);
    }
    for (pid_t pid : programs) kill(pid, SIGKILL);
}

void TmuxPane::open(int columns, int rows, const std::string& command) {
    server_ = newServerName();
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " " + shellQuote(command));
    open_ = true;
}

// A killed server leaves its socket behind; where tmux keeps it is fixed.
void TmuxPane::close() {
    if (!open_) return;
    open_ = false;
    tmux("kill-server");
    const char* base = getenv("TMUX_TMPDIR");
    std::string socketPath = std::string(base && *base ? base : "/tmp") + "/tmux-" +
                             std::to_string(getuid()) + "/" + server_;
    unlink(socketPath.c_str());
}

std::string TmuxPane::tmux(const std::string& arguments) {
    std::string command = "tmux -L " + server_ + " " + arguments + " 2>&1";
    return commandOutput(command);
}

void TmuxPane::typeLine(const std::string& commandLine) {
    typeText(commandLine);
    tmux("send-keys Enter");
}

void TmuxPane::typeText(const std::string& text) { tmux("send-keys -l " + shellQuote(text)); }

// Not bracketed: the pane's program gets the text as it stands.
void TmuxPane::pasteText(const std::string& text) {
    tmux("set-buffer -b paste -- " + shellQuote(text));
    tmux("paste-buffer -d -b paste");
}

void TmuxPane::pressKeys(const std::vector<std::string>& keyNames) {
    std::string names;
    for (const std::string& k : keyNames) names += " " + k;
    tmux("send-keys" + names);
}

std::string TmuxPane::text() { return tmux("capture-pane -p"); }
std::string TmuxPane::textWithColours() { return tmux("capture-pane -p -e"); }
std::string TmuxPane::format(const std::string& tmuxFormat) {
    std::string out = tmux("display-message -p " + shellQuote(tmuxFormat));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

void TmuxPane::resize(int columns, int rows) {
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxPane::waitFor(const std::string& what) {
    for (int i = 0; i < kWaitSteps; i++) {
        if (text().find(what) != std::string::npos) return true;
        usleep(kStepMicros);
    }
    return false;
}
