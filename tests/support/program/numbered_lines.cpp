/*
 * Keeps lines without their ends and joins them in text(), so the line-end settings may change
 * until then.
 */
#include "tests/support/program/numbered_lines.h"

NumberedLines& NumberedLines::set(int n, const std::string& text) {
    if (n > count()) lines_.resize(n);
    // n = 0 wraps to a huge index, and at() throws.
    lines_.at(n - 1) = text;
    return *this;
}

NumberedLines& NumberedLines::keep(int n) {
    lines_.resize(n);
    return *this;
}

std::string NumberedLines::text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); i++) {
        out += lines_[i];
        if (i + 1 < lines_.size() || finalLineEnd_) out += lineEnd_;
    }
    return out;
}
