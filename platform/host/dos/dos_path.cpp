/*
 * Takes DOS path text apart, joins component lists and finds one component in a host directory.
 * The splitting works on text and the joining on lists alone; only findEntry touches the file
 * system, one directory level per call.
 */
#include "platform/host/dos/dos_path.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// ASCII only: the locale set for the terminal must not change which file a name finds.
bool sameIgnoringCase(const char* a, const char* b) {
    // The loop ends with the shorter name, and the final comparison holds only if both ended
    // there: "AB" against "ABC" compares the null with 'C' and fails.
    for (; *a && *b; a++, b++) {
        char x = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
        char y = (*b >= 'a' && *b <= 'z') ? char(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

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

int findEntry(const std::string& hostDir, const std::string& name, std::string* found) {
    std::string exact = hostDir + "/" + name;
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) {
        *found = name;
        return 0;
    }
    // Only a missing name is worth a scan; another error, such as a denied search, goes back as it
    // is.
    if (errno != ENOENT) return errno;
    DIR* dir = opendir(hostDir.c_str());
    // Here ENOENT means hostDir itself is missing. It becomes ENOTDIR so that callers can tell
    // this from an entry that was not found.
    if (!dir) return errno == ENOENT ? ENOTDIR : errno;
    bool any = false;
    while (struct dirent* entry = readdir(dir)) {
        if (!sameIgnoringCase(entry->d_name, name.c_str())) continue;
        // readdir has no fixed order, so the smallest name is kept: "README" wins over "Readme"
        // whichever comes first.
        if (!any || strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
        any = true;
    }
    closedir(dir);
    return any ? 0 : ENOENT;
}
