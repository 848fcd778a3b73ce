// A shell in a tmux pane of its own server, driven like a person at a terminal: type a
// command line, press keys by tmux's names, read the pane as text or with its colours.
#ifndef TOLVEK_TESTS_TMUX_PANE_H
#define TOLVEK_TESTS_TMUX_PANE_H

#include <string>
#include <vector>

class TmuxPane {
public:
    TmuxPane(int columns, int rows);
    ~TmuxPane();

    void typeLine(const std::string& commandLine);  // then Enter
    void pressKeys(const std::vector<std::string>& keyNames);
    std::string text();          // the visible pane
    std::string textWithColours();
    std::string format(const std::string& tmuxFormat);  // display-message -p
    // Waits (up to a generous bound) until the pane shows `what`; false if it never does.
    bool waitFor(const std::string& what);

private:
    std::string tmux(const std::string& arguments);
    std::string server_;
};

std::string shellQuote(const std::string& text);

#endif
