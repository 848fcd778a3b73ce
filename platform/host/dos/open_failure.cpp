// DosDrives::explainFailedOpen: the sysop's reason for a DOS path that did not open. DOS
// itself tells a program only "not found" or "access denied"; the host knows which file,
// which directory and which errno, and start-up prints that beside the program's notice.
#include "platform/host/dos/dos_drives.h"
#include "platform/host/dos/dos_path.h"
#include "platform/host/dos/host_files.h"
#include "platform/pc.h"

namespace {

const char kRelativeToMapping[] =
    "not on a mapped drive: DOS paths are relative to the drive mapping, see tolvek(1)";

bool hostFileExists(const std::string& path) {
    HostEntry entry;
    return hostStat(path, &entry) == DOS_OK;
}

std::string driveName(int drive) { return std::string(1, char('A' + drive)) + ":"; }

std::string envName(int drive) { return std::string("TOLVEK_DRIVE_") + char('A' + drive); }

// The host's words for a host path that resolved but would not open for reading.
std::string hostFault(const std::string& hostPath) {
    HostEntry entry;
    std::string why;
    if (hostStat(hostPath, &entry, &why) != DOS_OK) return why;
    if (entry.kind == HOST_DIRECTORY) return "a directory, not a file";
    if (entry.kind == HOST_DEVICE) return "a device, which is no file to DOS";
    HostFile file;
    if (hostOpenFile(hostPath, DOS_OPEN_READ, &file, &why) != DOS_OK) return why;
    hostCloseFile(file);
    return "it opens for reading on the host; DOS refused it";
}

}  // namespace

std::string DosDrives::rootOf(int drive) const {
    return drive >= 0 && drive < DOS_DRIVE_COUNT ? drives_[drive].root : "";
}

std::string DosDrives::explainFailedOpen(const char* dosPath) const {
    std::string path = dosPath ? dosPath : "";
    if (path.empty()) return "an empty file name";
    DosPathParts parts;
    if (!splitDosPath(path.c_str(), &parts)) return path + ": too long a name for DOS";
    int drive = parts.drive >= 0 ? parts.drive : current_;
    if (!mapped(drive))
        return path + ": drive " + driveName(drive) + " is not mapped (set " + envName(drive) +
               " to a host directory)";
    std::string onDrive = " (drive " + driveName(drive) + " is " + rootOf(drive) + ", set by " +
                          envName(drive) + ")";
    ResolvedPath resolved;
    bool resolves = resolve(path.c_str(), &resolved) == 0;
    // A host path written where a DOS path belongs: it names a file on the host, but DOS
    // looks for it below the drive's root, where there is none. (On Windows the two are
    // spelled alike, and what is below the root comes first.)
    if (!(resolves && resolved.exists) && hostPathIsAbsolute(path) && hostFileExists(path))
        return path + ": " + kRelativeToMapping + onDrive;
    if (resolves) return path + " is " + resolved.hostPath + ": " + hostFault(resolved.hostPath);
    // A directory on the way is missing or closed: find the first one.
    std::vector<std::string> wanted;
    if (!parts.fromRoot) wanted = drives_[drive].cwd;
    appendComponents(wanted, parts.components);
    std::vector<std::string> found;
    for (size_t i = 0; i + 1 < wanted.size(); i++) {
        std::string here = hostPathOf(drive, found), entry, why;
        if (hostFindEntry(here, wanted[i], &entry, &why) != DOS_OK)
            return path + ": " + here + " has no directory " + wanted[i] + ": " + why + onDrive;
        found.push_back(entry);
    }
    return path + ": not found" + onDrive;
}
