/*
 * Reads the text of a DOOR32.SYS into a call and builds from that call the 52 lines of a DOOR.SYS.
 * parseDoor32 checks the first two lines alone and keeps the whole text, split, in the call's
 * lines. doorSysForDoor32 later picks its fields out of those lines by number, so a missing or odd
 * value further down fails nothing: it becomes an empty field, a zero or a default.
 */
#include "platform/host/line/door32_file.h"

namespace {

const int kDoorSysLines = 52;
const long kLargestHandle = 0x7FFFFFFF;
const int kDefaultRate = 38400;
const int kDefaultNode = 1;

// Blank lines are kept, because fields are found by position: "a\r\n\r\nb" gives "a", "" and "b".
// A line feed at the very end adds no further line, and empty text gives none.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::string trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(" \t");
    // Text of blanks alone must leave here, as substr would throw on a start of npos.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A field as a number the way a BBS's reader takes one: blanks, a sign and the digits
// that follow; no digits count 0. Nine digits at most count, the rest saturates.
long long leadingNumber(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) i++;
    bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) i++;
    long long value = 0;
    // 123456789 is taken whole; a tenth digit finds the value at or above 100000000 and makes it
    // 999999999, so minutes times 60 cannot overflow later.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; i++)
        value = value < 100000000 ? value * 10 + (s[i] - '0') : 999999999;
    return negative ? -value : value;
}

// Only digits, and few enough of them for a handle.
bool wholeNumber(const std::string& s, long max, long* out) {
    // Ten digits cannot overflow a long long, so comparing with max once after the loop is enough,
    // and it comes before the narrowing to long.
    if (s.empty() || s.size() > 10) return false;
    long long value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value > max) return false;
    *out = long(value);
    return true;
}

}  // namespace

bool parseDoor32(const std::string& text, Door32Call* out, std::string* error) {
    *out = Door32Call();
    out->lines = splitLines(text);
    if (out->lines.empty()) {
        *error = "line 1: the file is empty (line 1 is the comm type: 0, 1 or 2)";
        return false;
    }
    std::string comm = trimmed(out->lines[0]);
    if (comm != "0" && comm != "1" && comm != "2") {
        *error = "line 1: the comm type \"" + comm +
                 "\" is none of 0 (local), 1 (serial port) and 2 (telnet socket)";
        return false;
    }
    out->commType = Door32CommType(comm[0] - '0');
    // A local call needs no second line, so none is asked for.
    if (out->commType == Door32CommType::Local) return true;
    std::string handle = out->lines.size() > 1 ? trimmed(out->lines[1]) : "";
    const char* what = out->commType == Door32CommType::Serial ? "COM port number"
                                                               : "socket handle";
    long max = out->commType == Door32CommType::Serial ? 255 : kLargestHandle;
    // A missing second line arrives as empty text and is refused. Zero is refused as a COM port
    // but taken as a socket handle.
    if (!wholeNumber(handle, max, &out->handle) ||
        (out->commType == Door32CommType::Serial && out->handle == 0)) {
        *error = "line 2: \"" + handle + "\" is no " + what;
        return false;
    }
    return true;
}

std::string doorSysForDoor32(const Door32Call& call, int comNumber, const std::string& today,
                             const std::string& now) {
    // Counts from 1, as the file's lines do; past the end it gives empty text.
    auto field = [&](size_t n) { return n <= call.lines.size() ? call.lines[n - 1] : ""; };
    auto number = [&](size_t n) { return leadingNumber(field(n)); };
    bool local = call.commType == Door32CommType::Local;
    std::string rate = std::to_string(number(3) > 0 ? number(3) : kDefaultRate);
    long long minutes = number(9);
    bool ansi = number(10) >= 1;
    std::string node = std::to_string(number(11) > 0 ? number(11) : kDefaultNode);
    // Ten lines to a row.
    // clang-format off
    const std::string out[kDoorSysLines] = {
        local ? "COM0:" : "COM" + std::to_string(comNumber) + ":", rate, "8", node, rate,
            "Y", "N", "Y", "Y", field(6),                                                // 1-10
        "", "", "", "", std::to_string(number(8)), "0", today, std::to_string(minutes * 60),
            std::to_string(minutes), ansi ? "GR" : "NG",                                 // 11-20
        "24", "N", "", "1", "12/31/99", std::to_string(number(5)), "Z", "0", "0", "0",   // 21-30
        "0", "", ".", ".", "Sysop", field(7), "00:00", "Y", ansi ? "Y" : "N", "Y",       // 31-40
        "7", "0", today, now, now, "0", "0", "0", "0", "",                               // 41-50
        "0", "0",                                                                        // 51-52
    };
    // clang-format on
    std::string text;
    for (const std::string& line : out) text += line + "\r\n";
    return text;
}
