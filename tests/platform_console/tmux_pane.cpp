/*
 * Runs a shell in a detached tmux session and drives it with one tmux command per action. They all
 * go through tmux(), which names the server after the process id, so test processes running side
 * by side keep to their own panes. Keys are sent without waiting for their effect, so a test
 * types, then calls waitFor() before it reads the pane.
 */
#include "tmux_pane.h"

#include <stdio.h>
#include <unistd.h>

namespace {
const int kWaitSteps = 300;       // 300 x 50 ms: a bound for a loaded machine, not a timing
const useconds_t kStepMicros = 50000;
}  // namespace

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // \' and opens it again: it's becomes 'it'\''s'.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

TmuxPane::TmuxPane(int columns, int rows) : server_("tolvek-test-" + std::to_string(getpid())) {
    tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " 'env PS1=\"$ \" /bin/sh'");
}

TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::tmux(const std::string& arguments) {
    std::string command = "tmux -L " + server_ + " " + arguments + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

void TmuxPane::typeLine(const std::string& commandLine) {
    // With -l the text is typed letter by letter, even if it spells a key name; Enter must be a
    // key, hence the second command.
    tmux("send-keys -l " + shellQuote(commandLine));
    tmux("send-keys Enter");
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

bool TmuxPane::waitFor(const std::string& what) {
    for (int i = 0; i < kWaitSteps; i++) {
        if (text().find(what) != std::string::npos) return true;
        usleep(kStepMicros);
    }
    return false;
}
