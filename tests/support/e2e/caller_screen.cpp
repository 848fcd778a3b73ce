/*
 * Passes a caller's bytes to a Python terminal emulator through a temporary file and turns what it
 * prints into a grid of cells that tests can query. The renderers differ in the option they give
 * the script; renderCallerScreen returns the printed text as it is, while the others hand it to
 * TerminalScreen::parse. Searches compare whole UTF-8 characters, so a column counts cells and not
 * bytes.
 */
#include "tests/support/e2e/caller_screen.h"

#include <stdlib.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/e2e/command_output.h"

namespace {

// Runs the terminal emulator's script on bytes with the option given ("" for plain text).
std::string runRenderer(const std::string& option, const std::string& bytes) {
    char tmpl[] = "/tmp/tolvek-caller-XXXXXX";
    int fd = mkstemp(tmpl);
    if (write(fd, bytes.data(), bytes.size()) < 0) {
    }
    close(fd);
    // An empty option adds just a second space, which the shell ignores, so the script then gets
    // the file name as its one argument.
    std::string command = std::string("/usr/bin/python3 ") + TOLVEK_SOURCE_DIR +
                          "/tests/support/e2e/render_screen.py " + option + " " + tmpl;
    std::string out = commandOutput(command);
    // The command has run to its end by now, so the script no longer needs the file.
    unlink(tmpl);
    return out;
}

// The UTF-8 characters of a row, one string each.
std::vector<std::string> utf8Characters(const std::string& row) {
    std::vector<std::string> out;
    for (size_t i = 0; i < row.size();) {
        // Bytes of the form 10xxxxxx continue a character: E2 94 80 41 gives one string of three
        // bytes, then "A".
        size_t n = 1;
        while (i + n < row.size() && ((uint8_t)row[i + n] & 0xC0) == 0x80) n++;
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

std::string renderCallerScreen(const std::string& bytes) { return runRenderer("", bytes); }

TerminalScreen renderBbsTerminal(const std::string& bytes) {
    return TerminalScreen::parse(runRenderer("--bbs", bytes));
}

TerminalScreen renderUtf8Terminal(const std::string& bytes) {
    return TerminalScreen::parse(runRenderer("--utf8", bytes));
}

TerminalScreen renderTerminalCapture(const std::string& capture) {
    return TerminalScreen::parse(runRenderer("--capture", capture));
}

TerminalScreen TerminalScreen::parse(const std::string& rendered) {
    TerminalScreen screen;
    screen.glyphs_.assign(ROWS, std::vector<std::string>(COLUMNS, " "));
    screen.attributes_.assign(ROWS, std::vector<int>(COLUMNS, 0));
    std::vector<std::string> lines;
    std::istringstream in(rendered);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The characters take the first ROWS lines and the attributes the next ROWS; with fewer than
    // 50 lines the grid stays all spaces with attribute 0.
    if (lines.size() < 2 * ROWS) return screen;
    for (int r = 0; r < ROWS; r++) {
        std::vector<std::string> cells = utf8Characters(lines[r]);
        const std::string& attributes = lines[ROWS + r];
        for (int c = 0; c < COLUMNS && c < (int)cells.size(); c++) screen.glyphs_[r][c] = cells[c];
        // Each cell has two hex digits: column 3 is read from positions 6 and 7, where "1F" gives
        // 31.
        for (int c = 0; c < COLUMNS && 2 * c + 1 < (int)attributes.size(); c++)
            screen.attributes_[r][c] = (int)strtol(attributes.substr(2 * c, 2).c_str(), nullptr,
                                                   16);
    }
    return screen;
}

std::string TerminalScreen::row(int r) const {
    std::string out;
    for (const std::string& g : glyphs_[r]) out += g;
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

std::string TerminalScreen::text() const {
    std::string out;
    for (int r = 0; r < ROWS; r++) out += row(r) + (r + 1 < ROWS ? "\n" : "");
    return out;
}

std::string TerminalScreen::glyph(int r, int c) const { return glyphs_[r][c]; }

int TerminalScreen::attribute(int r, int c) const { return attributes_[r][c]; }

// Goes row by row from the top left; a text never matches across a row's end, and r and c are
// written only on success.
bool TerminalScreen::find(const std::string& text, int* r, int* c) const {
    std::vector<std::string> wanted = utf8Characters(text);
    for (int row = 0; row < ROWS; row++) {
        for (int column = 0; column + (int)wanted.size() <= COLUMNS; column++) {
            size_t i = 0;
            while (i < wanted.size() && glyphs_[row][column + i] == wanted[i]) i++;
            if (i < wanted.size()) continue;
            *r = row;
            *c = column;
            return true;
        }
    }
    return false;
}

int TerminalScreen::attributeOf(const std::string& text) const {
    int r, c;
    if (text.empty() || !find(text, &r, &c)) return -1;
    std::vector<std::string> cells = utf8Characters(text);
    int found = -1;
    for (size_t i = 0; i < cells.size(); i++) {
        // Blanks have no say in the colour, so a text of spaces alone ends with -1.
        if (cells[i] == " ") continue;
        int a = attributes_[r][c + i];
        if (found != -1 && a != found) return -1;
        found = a;
    }
    return found;
}
