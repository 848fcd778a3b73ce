// What a caller's terminal shows of the bytes it received, rendered by a terminal emulator
// (render_screen.py), cell by cell with the colours.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_CALLER_SCREEN_H
#define TOLVEK_TESTS_SUPPORT_E2E_CALLER_SCREEN_H

#include <string>
#include <vector>

// The caller's screen as a terminal shows it: 25 rows of 80 columns rendered by a terminal
// emulator from the bytes received, trailing blanks cut, '\n' between rows.
std::string renderCallerScreen(const std::string& bytes);

// A terminal's 80 x 25 cells: each cell's character (UTF-8) and its colours as a PC text
// attribute (foreground in the low nibble, bright adding 8, background in the high nibble).
class TerminalScreen {
public:
    static const int ROWS = 25, COLUMNS = 80;
    std::string row(int r) const;  // the row's text, trailing blanks cut
    std::string text() const;      // every row, '\n' between them
    std::string glyph(int r, int c) const;
    int attribute(int r, int c) const;
    // Where text first starts on the screen; false when it is nowhere.
    bool find(const std::string& text, int* r, int* c) const;
    // The one attribute of every non-blank cell of text where it first appears; -1 when the
    // text is nowhere or its cells differ.
    int attributeOf(const std::string& text) const;
    // Builds the screen from what the renderer prints; an empty screen when it printed less.
    static TerminalScreen parse(const std::string& rendered);

private:
    std::vector<std::vector<std::string>> glyphs_;
    std::vector<std::vector<int>> attributes_;
};

// What a BBS caller's terminal (code page 437, ANSI-BBS) shows after receiving bytes.
TerminalScreen renderBbsTerminal(const std::string& bytes);
// The same caller on an ordinary terminal that reads UTF-8.
TerminalScreen renderUtf8Terminal(const std::string& bytes);
// The screen in a `tmux capture-pane -e -p` capture, with its colours.
TerminalScreen renderTerminalCapture(const std::string& capture);

#endif
