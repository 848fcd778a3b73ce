#include "tests/support/e2e/tmux_pane.h"
#include "tests/support/e2e/command_output.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
const int kWaitSteps = 400;  // 400 x 50 ms: a bound for a loaded machine, not a timing
const useconds_t kStepMicros = 50000;

// Each pane gets a server of its own, so tests running at once never share one.
std::string newServerName() {
    static int panes = 0;
    return "tolvek-test-" + std::to_string(getpid()) + "-" + std::to_string(++panes);
}
}  // namespace

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TmuxPane::TmuxPane(int columns, int rows) { open(columns, rows, "env PS1=\"$ \" /bin/sh"); }

TmuxPane::TmuxPane(int columns, int rows, const std::string& command) {
    open(columns, rows, "sh -c " + shellQuote(command));
}

TmuxPane::~TmuxPane() { close(); }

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
