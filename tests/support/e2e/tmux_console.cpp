#include "tests/support/e2e/tmux_console.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

template <class F> bool pollFor(F done) {
    for (int i = 0; i < 400; i++) {  // 20 s: a bound for a loaded machine, not a timing
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TmuxConsole::TmuxConsole(int columns, int rows) : columns_(columns), rows_(rows) {
    char templ[] = "/tmp/tolvek-e2e-XXXXXX";
    dir_ = mkdtemp(templ) ? templ : "/tmp";
}

TmuxConsole::~TmuxConsole() {
    pane_.reset();  // what still runs there is ended first, then the terminal goes
    // A directory that cannot be removed is left to the system's cleaning of /tmp.
    if (dir_ != "/tmp" && system(("rm -rf " + shellQuote(dir_)).c_str()) != 0) return;
}

void TmuxConsole::writeFile(const std::string& relative, const std::string& bytes) {
    std::string path = dir_ + "/" + relative;
    size_t slash = path.rfind('/');
    // A directory that cannot be made leaves the file unwritten, which the test then finds.
    if (system(("mkdir -p " + shellQuote(path.substr(0, slash))).c_str()) != 0) return;
    std::ofstream(path, std::ios::binary) << bytes;
}

void TmuxConsole::start(const std::vector<std::string>& env) {
    std::string settings = "TOLVEK_DRIVE_C=" + shellQuote(dir_);
    for (const std::string& e : env) settings += " " + shellQuote(e);
    run("env " + settings + " " + shellQuote(TOLVEK_BINARY) + " TOLVEK.CNF");
}

// The exit status is kept in a file, and the pane stays open so its last screen can be read.
// The cd stands alone and the command line on a line of its own: after `cd DIR && A & B` the
// shell itself would still be where it started (the cd went to the background with A), and
// the exit status would land there.
void TmuxConsole::run(const std::string& commandLine) {
    std::string program = "cd " + shellQuote(dir_) + " || exit 1\n" + commandLine +
                          "\necho $? > exit.code; sleep 600";
    pane_ = std::make_unique<TmuxPane>(columns_, rows_, program);
}

void TmuxConsole::close() {
    if (pane_) pane_->close();
}

void TmuxConsole::resize(int columns, int rows) {
    if (pane_) pane_->resize(columns, rows);
}

void TmuxConsole::keys(const std::vector<std::string>& names) {
    for (const std::string& k : names) {
        pane_->pressKeys({k});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void TmuxConsole::type(const std::string& text) { pane_->typeText(text); }

void TmuxConsole::paste(const std::string& text) { pane_->pasteText(text); }

std::string TmuxConsole::screen() const { return pane_ ? pane_->text() : ""; }

std::string TmuxConsole::screenWithColours() const { return pane_ ? pane_->textWithColours() : ""; }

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
    pollFor([&] {
        std::ifstream in(dir_ + "/exit.code");
        return static_cast<bool>(in >> code);
    });
    return code;
}
