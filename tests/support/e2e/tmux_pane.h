// A terminal of its own: a tmux server with one pane, driven like a person at a terminal —
// type text, press keys by tmux's names, read the pane as text or with its colours.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_TMUX_PANE_H
#define TOLVEK_TESTS_SUPPORT_E2E_TMUX_PANE_H

#include <string>
#include <vector>

class TmuxPane {
public:
    // A pane of columns x rows running a shell (prompt "$ ").
    TmuxPane(int columns, int rows);
    // A pane of columns x rows running command under /bin/sh.
    TmuxPane(int columns, int rows, const std::string& command);
    ~TmuxPane();  // ends what still runs in the pane, then close()

    void typeLine(const std::string& commandLine);  // then Enter
    void typeText(const std::string& text);         // literal text, no Enter
    void pasteText(const std::string& text);        // in one write, as a terminal pastes
    void pressKeys(const std::vector<std::string>& keyNames);
    std::string text();  // the visible pane
    std::string textWithColours();
    std::string format(const std::string& tmuxFormat);  // display-message -p
    void resize(int columns, int rows);                 // the window, as a person drags its corner
    // Waits (up to a generous bound) until the pane shows `what`; false if it never does.
    bool waitFor(const std::string& what);
    // Ends the server, hanging up what runs in the pane, and removes its socket file.
    void close();

private:
    void open(int columns, int rows, const std::string& command);
    void endPrograms();
    std::string tmux(const std::string& arguments);
    std::string server_;
    bool open_ = false;
};

std::string shellQuote(const std::string& text);
// A pane's text as its rows, top down.
std::vector<std::string> rowsOf(const std::string& screen);

#endif
