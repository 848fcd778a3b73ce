// The drive table: which host directory each DOS drive letter stands for, the current
// drive, and each drive's current directory.
#ifndef TOLVEK_HOST_DOS_DRIVES_H
#define TOLVEK_HOST_DOS_DRIVES_H

#include <string>
#include <vector>

enum { DOS_DRIVE_COUNT = 26, DOS_DRIVE_C = 2 };

// A DOS path found on the host.
struct ResolvedPath {
    int drive = -1;
    std::vector<std::string> components;  // from the drive's root, as spelled on the host
    std::string hostPath;
    bool exists = false;  // the last component was found
};

class DosDrives {
public:
    void map(int drive, const std::string& hostDir);
    bool mapped(int drive) const;
    int currentDrive() const { return current_; }
    void selectDrive(int drive);  // an unmapped drive leaves the current one, as DOS does

    // Returns 0, or 3 (path not found) for a bad drive, a too long name or a missing
    // directory on the way, or 5 when a directory on the way may not be searched.
    int resolve(const char* dosPath, ResolvedPath* out) const;
    int changeDirectory(const char* dosPath);
    // "C:\DOORS\GATE": the current directory of the current drive.
    std::string currentDirectoryText() const;
    // The host directory a drive stands for ("" when not mapped).
    std::string rootOf(int drive) const;
    // Why a DOS path that did not open could not be opened, for the sysop: the host path
    // and its errno text, the directory missing on the way, the unmapped drive, or a host
    // path given where a DOS path belongs.
    std::string explainFailedOpen(const char* dosPath) const;

private:
    struct Drive {
        std::string root;  // empty: not mapped
        std::vector<std::string> cwd;
    };
    std::string hostPathOf(int drive, const std::vector<std::string>& components) const;

    Drive drives_[DOS_DRIVE_COUNT];
    int current_ = DOS_DRIVE_C;
};

#endif
