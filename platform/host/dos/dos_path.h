// DOS path names taken apart: an optional drive letter, a leading separator for a path from
// the root, and components separated by backslashes (forward slashes are accepted too).
#ifndef TOLVEK_HOST_DOS_PATH_H
#define TOLVEK_HOST_DOS_PATH_H

#include <string>
#include <vector>

// The longest DOS path accepted, and the longest single component; longer names are not
// found rather than cut.
enum { DOS_PATH_MAX = 255, DOS_COMPONENT_MAX = 255 };

struct DosPathParts {
    int drive = -1;                       // 0 = A: ... 25 = Z:; -1 when no drive was given
    bool fromRoot = false;                // a separator after the drive
    std::vector<std::string> components;  // "." and empty ones dropped, ".." kept
};

// False when the name is longer than DOS_PATH_MAX or a component longer than
// DOS_COMPONENT_MAX.
bool splitDosPath(const char* path, DosPathParts* parts);

// Applies components to a directory given as components from the root: "." was dropped
// already, ".." goes up one level and stops at the root, as DOS does.
void appendComponents(std::vector<std::string>& directory, const std::vector<std::string>& more);

#endif
