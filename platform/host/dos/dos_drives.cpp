#include "platform/host/dos/dos_drives.h"

#include "platform/host/dos/dos_path.h"
#include "platform/host/dos/host_files.h"
#include "platform/pc.h"

void DosDrives::map(int drive, const std::string& hostDir) {
    if (drive < 0 || drive >= DOS_DRIVE_COUNT) return;
    drives_[drive].root = hostDirectoryRoot(hostDir);
    drives_[drive].cwd.clear();
}

bool DosDrives::mapped(int drive) const {
    return drive >= 0 && drive < DOS_DRIVE_COUNT && !drives_[drive].root.empty();
}

void DosDrives::selectDrive(int drive) {
    if (mapped(drive)) current_ = drive;
}

std::string DosDrives::hostPathOf(int drive, const std::vector<std::string>& components) const {
    std::string path = drives_[drive].root;
    for (const std::string& c : components) path = hostJoinPath(path, c);
    return path;
}

int DosDrives::resolve(const char* dosPath, ResolvedPath* out) const {
    *out = ResolvedPath();
    DosPathParts parts;
    if (!splitDosPath(dosPath, &parts)) return DOS_ERR_PATH_NOT_FOUND;
    int drive = parts.drive >= 0 ? parts.drive : current_;
    if (!mapped(drive)) return DOS_ERR_PATH_NOT_FOUND;
    std::vector<std::string> wanted;
    if (!parts.fromRoot) wanted = drives_[drive].cwd;
    appendComponents(wanted, parts.components);

    out->drive = drive;
    out->exists = true;
    for (size_t i = 0; i < wanted.size(); i++) {
        std::string here = hostPathOf(drive, out->components);
        std::string found;
        int err = hostFindEntry(here, wanted[i], &found);
        bool last = i + 1 == wanted.size();
        if (err == DOS_ERR_FILE_NOT_FOUND && last) {
            out->exists = false;
            found = wanted[i];
        } else if (err == DOS_ERR_ACCESS_DENIED) {
            return DOS_ERR_ACCESS_DENIED;
        } else if (err != DOS_OK) {
            return DOS_ERR_PATH_NOT_FOUND;
        }
        out->components.push_back(found);
    }
    out->hostPath = hostPathOf(drive, out->components);
    if (out->hostPath.size() >= HOST_PATH_MAX) return DOS_ERR_PATH_NOT_FOUND;
    return DOS_OK;
}

int DosDrives::changeDirectory(const char* dosPath) {
    ResolvedPath path;
    int err = resolve(dosPath, &path);
    if (err != DOS_OK) return err;
    HostEntry entry;
    if (!path.exists || hostStat(path.hostPath, &entry) != DOS_OK || entry.kind != HOST_DIRECTORY)
        return DOS_ERR_PATH_NOT_FOUND;
    drives_[path.drive].cwd = path.components;
    return DOS_OK;
}

std::string DosDrives::currentDirectoryText() const {
    std::string text = std::string(1, char('A' + current_)) + ":\\";
    const std::vector<std::string>& cwd = drives_[current_].cwd;
    for (size_t i = 0; i < cwd.size(); i++) {
        if (i) text += '\\';
        text += cwd[i];
    }
    return text;
}
