// The host's file calls that DOS makes, and nothing of DOS: each host implements them once
// (posix_files.cpp here, the Win32 calls under platform/win/dos/). Host paths are the host's
// own spelling in UTF-8; every failure comes back as the DOS error code the layer records,
// and where the sysop is told why, as the host's own words as well.
#ifndef TOLVEK_HOST_DOS_HOST_FILES_H
#define TOLVEK_HOST_DOS_HOST_FILES_H

#include <stddef.h>
#include <stdint.h>

#include <string>

// How a handle is opened.
enum DosOpenKind {
    DOS_OPEN_READ,        // an existing file
    DOS_OPEN_WRITE,       // an existing file, for writing
    DOS_OPEN_READ_WRITE,  // an existing file, both ways
    DOS_OPEN_CREATE,      // created, or emptied when it exists
    DOS_OPEN_CREATE_NEW,  // created only when no file of that name exists
};

// An open host file: a descriptor, or a Win32 handle's value. Never inherited by a child.
typedef intptr_t HostFile;
const HostFile NO_HOST_FILE = -1;

// What a host path names.
enum HostEntryKind {
    HOST_REGULAR_FILE,
    HOST_OTHER_FILE,  // read as a file all the same: a FIFO, a socket
    HOST_DIRECTORY,
    HOST_DEVICE,  // a character or block device, a Windows device name: no file to DOS
};

// A directory or a device is no file to DOS: opening one is refused as access denied.
inline bool hostEntryIsFile(HostEntryKind kind) {
    return kind == HOST_REGULAR_FILE || kind == HOST_OTHER_FILE;
}

struct HostEntry {
    HostEntryKind kind = HOST_REGULAR_FILE;
    long long size = -1;  // a regular file's size, else -1
};

// The longest host path the layer hands to the host (PATH_MAX, MAX_PATH).
extern const size_t HOST_PATH_MAX;

// 0 and the open file, or the DOS error code (and in *why the host's words). What the
// host opens as a device is closed again and refused (5, access denied), as is a directory;
// the open itself never waits (for a FIFO's writer, a device).
int hostOpenFile(const std::string& path, DosOpenKind kind, HostFile* file,
                 std::string* why = nullptr);
void hostCloseFile(HostFile file);
// As read(2), retried on interruption: the count, 0 at the end, -1 with the DOS code.
ptrdiff_t hostReadFile(HostFile file, void* buffer, size_t size, int* error);
// All of `size` or -1 with the DOS code (39, disk full, when the host takes nothing).
ptrdiff_t hostWriteFile(HostFile file, const void* buffer, size_t size, int* error);
int hostRewindFile(HostFile file);  // 0 or the DOS code

// What path names, following links: 0, or the DOS code (2, 3, 5) and the host's words.
int hostStat(const std::string& path, HostEntry* entry, std::string* why = nullptr);
// The entry of the host directory `dir` that the DOS name `name` finds: the exact name when
// it exists, else the one that matches ignoring ASCII letter case (the first in byte order
// when several do), or what the host's own case-insensitive lookup finds. 0 and the name as
// the host spells it; else 2 (no entry of that name), 3 (dir is no directory, or the name
// cannot be one on this host) or 5 (dir may not be searched), with the host's words.
int hostFindEntry(const std::string& dir, const std::string& name, std::string* found,
                  std::string* why = nullptr);
int hostRemoveFile(const std::string& path);  // 0 or the DOS code (5 for a directory)
// Gives the file at `from` the name `to` and takes the old name away, failing with 5
// (access denied) when `to` is taken: an existing file is never replaced.
int hostRenameNoReplace(const std::string& from, const std::string& to);

// Host path spelling: a directory as a drive root (trailing separators dropped, but not
// the one a root needs), a name within a directory, and whether a path names a host file
// by itself rather than one below a drive's root ("/srv/bbs/x", "D:\BBS\X").
std::string hostDirectoryRoot(const std::string& dir);
std::string hostJoinPath(const std::string& dir, const std::string& name);
bool hostPathIsAbsolute(const std::string& path);

// The process's current directory ("" when the host cannot tell), and an environment
// variable's value in UTF-8 (false when it is not set).
std::string hostCurrentDirectory();
bool hostEnvironment(const char* name, std::string* value);

#endif
