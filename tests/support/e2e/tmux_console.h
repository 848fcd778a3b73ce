// The built binary on a real terminal: a tmux session of 80 x 25 that runs tolvek in a
// scratch directory (or another size, as a sysop's terminal may be), takes key names (F5, Home, Up,
// ...), and shows what the terminal shows.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_TMUX_CONSOLE_H
#define TOLVEK_TESTS_SUPPORT_E2E_TMUX_CONSOLE_H

#include <memory>
#include <string>
#include <vector>

#include "tests/support/e2e/tmux_pane.h"

class TmuxConsole {
public:
    // A scratch directory; the terminal (a tmux server of its own) starts with run().
    explicit TmuxConsole(int columns = 80, int rows = 25);
    ~TmuxConsole();  // ends the server, removes the directory

    const std::string& dir() const { return dir_; }
    void writeFile(const std::string& relative, const std::string& bytes);
    // Starts `tolvek TOLVEK.CNF` in the directory, as drive C:, with these extra
    // environment settings ("NAME=value").
    void start(const std::vector<std::string>& env = {});
    // Runs a shell command line in the directory instead, its exit status kept as the
    // program's (a caller's terminal program, say).
    void run(const std::string& commandLine);
    void close();                        // closes the terminal: what runs in it is hung up
    void resize(int columns, int rows);  // as a sysop resizes his terminal window

    void keys(const std::vector<std::string>& names);  // tmux key names: F5, Home, Up, Enter
    void type(const std::string& text);                // literal text
    void paste(const std::string& text);               // in one write
    std::string screen() const;                        // the 25 rows as text
    std::string screenWithColours() const;             // the same with its SGR sequences
    std::string row(int n) const;
    // Waits (at most 20 s) until the screen shows text; false if it never does.
    bool waitFor(const std::string& text) const;
    // Waits (at most 20 s) for the program to end; its exit status, or -1.
    int exitCode() const;

private:
    std::string dir_;
    int columns_, rows_;
    std::unique_ptr<TmuxPane> pane_;  // from start() or run() on
};

#endif
