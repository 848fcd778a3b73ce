#include "platform/host/dos/dos_path.h"

#include <string.h>

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

int driveIndex(char letter) {
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    return -1;
}

}  // namespace

bool splitDosPath(const char* path, DosPathParts* parts) {
    *parts = DosPathParts();
    // Looking one byte past the limit is enough to tell 255 characters, accepted, from anything
    // longer.
    size_t length = strnlen(path, DOS_PATH_MAX + 1);
    if (length > DOS_PATH_MAX) return false;
    const char* p = path;
    if (length >= 2 && p[1] == ':' && driveIndex(p[0]) >= 0) {
        parts->drive = driveIndex(p[0]);
        p += 2;
    }
    parts->fromRoot = isSeparator(*p);
    while (*p) {
        while (isSeparator(*p)) p++;
        const char* start = p;
        while (*p && !isSeparator(*p)) p++;
        size_t size = static_cast<size_t>(p - start);
        if (size > DOS_COMPONENT_MAX) return false;
        // Doubled and trailing separators give empty pieces, so "C:\A\\.\B\" yields just A and B.
        if (size == 0 || (size == 1 && start[0] == '.')) continue;
        parts->components.emplace_back(start, size);
    }
    return true;
}

void appendComponents(std::vector<std::string>& directory, const std::vector<std::string>& more) {
    for (const std::string& c : more) {
        if (c == "..") {
            if (!directory.empty()) directory.pop_back();
        } else {
            directory.push_back(c);
        }
    }
}
