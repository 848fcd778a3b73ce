// A text file built line by line, each line addressed by its 1-based number, so that a test
// says "line 20 is gr" or "the file ends after line 35".
#ifndef TOLVEK_TESTS_SUPPORT_PROGRAM_NUMBERED_LINES_H
#define TOLVEK_TESTS_SUPPORT_PROGRAM_NUMBERED_LINES_H

#include <string>
#include <vector>

class NumberedLines {
public:
    explicit NumberedLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // Line n (1-based); lines past the end are added empty as needed.
    NumberedLines& set(int n, const std::string& text);
    const std::string& get(int n) const { return lines_.at(n - 1); }
    // The file ends after line n.
    NumberedLines& keep(int n);
    int count() const { return static_cast<int>(lines_.size()); }

    // Line ends: CR LF by default, as DOS programs write them; "\n" for a Unix-written file.
    NumberedLines& lineEnd(const std::string& end) {
        lineEnd_ = end;
        return *this;
    }
    // Whether the last line has its line end.
    NumberedLines& finalLineEnd(bool on) {
        finalLineEnd_ = on;
        return *this;
    }

    std::string text() const;

private:
    std::vector<std::string> lines_;
    std::string lineEnd_ = "\r\n";
    bool finalLineEnd_ = true;
};

#endif
