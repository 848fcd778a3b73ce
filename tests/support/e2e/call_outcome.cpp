#include "tests/support/e2e/call_outcome.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/host/bios/screen_image.h"
#include "platform/host/console/cp437.h"

namespace {

const size_t STATUS_FIRST_ROW = 23;

std::string cutTrailingBlanks(std::string row) {
    while (!row.empty() && (row.back() == ' ' || row.back() == '\r')) row.pop_back();
    return row;
}

std::string utf8FromCp437(const std::string& row) {
    std::string out;
    for (unsigned char c : row) cp437::appendUtf8(out, cp437::toUnicode(c));
    return out;
}

}  // namespace

CallOutcome preparedOutcome(const DriveSetup& setup) {
    CallOutcome outcome;
    outcome.keep = std::make_shared<GateDirectory>();
    outcome.drive = outcome.keep->path();
    setup(*outcome.keep);
    return outcome;
}

std::vector<std::string> screenRows(const std::string& text, bool cp437Bytes) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string line;
    while (rows.size() < SCREEN_ROWS && std::getline(in, line)) {
        line = cutTrailingBlanks(line);
        rows.push_back(cp437Bytes ? utf8FromCp437(line) : line);
    }
    rows.resize(SCREEN_ROWS);
    return rows;
}

std::string CallOutcome::screenText() const {
    std::string text;
    for (const std::string& row : screen) text += row + "\n";
    return text;
}

// The status rows' clock readings (the time of day and the login time, "hh:mm") are the
// moment each run drew them: the two runs start seconds apart, so a minute may turn between
// them. Those digits alone are taken out of the comparison.
std::string CallOutcome::comparableScreen() const {
    static const std::regex clock(R"(\b\d\d:\d\d\b)");
    std::string text;
    for (size_t row = 0; row < screen.size(); row++)
        text += (row >= STATUS_FIRST_ROW ? std::regex_replace(screen[row], clock, "hh:mm")
                                         : screen[row]) +
                "\n";
    return text;
}

std::string CallOutcome::file(const std::string& relative) const {
    std::ifstream in(drive + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
