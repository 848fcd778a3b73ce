// The host file calls of host_files.h on a POSIX host: descriptors opened close-on-exec, a
// directory read for the names that match ignoring case, errno as the DOS codes.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/dos/host_files.h"
#include "platform/host/dos/posix_errors.h"
#include "platform/pc.h"

const size_t HOST_PATH_MAX = PATH_MAX;

namespace {

int openFlags(DosOpenKind kind) {
    // Non-blocking only for the open itself, so that a FIFO without a writer cannot hang
    // the program; the descriptor is made blocking again before use.
    const int common = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    switch (kind) {
    case DOS_OPEN_READ: return common | O_RDONLY;
    case DOS_OPEN_WRITE: return common | O_WRONLY;
    case DOS_OPEN_READ_WRITE: return common | O_RDWR;
    case DOS_OPEN_CREATE: return common | O_WRONLY | O_CREAT | O_TRUNC;
    case DOS_OPEN_CREATE_NEW: return common | O_WRONLY | O_CREAT | O_EXCL;
    }
    return common | O_RDONLY;
}

HostEntryKind entryKind(mode_t mode) {
    if (S_ISREG(mode)) return HOST_REGULAR_FILE;
    if (S_ISDIR(mode)) return HOST_DIRECTORY;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return HOST_DEVICE;
    return HOST_OTHER_FILE;
}

int failed(int hostErrno, std::string* why) {
    if (why) *why = strerror(hostErrno);
    return dosErrorFromErrno(hostErrno);
}

// ASCII only: the locale set for the terminal must not change which file a name finds.
bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        char x = (*a >= 'a' && *a <= 'z') ? char(*a - 32) : *a;
        char y = (*b >= 'a' && *b <= 'z') ? char(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// A lookup's errno as the three outcomes a path's resolution tells apart.
int lookupFailed(int hostErrno, std::string* why) {
    if (why) *why = strerror(hostErrno);
    if (hostErrno == ENOENT) return DOS_ERR_FILE_NOT_FOUND;
    if (hostErrno == EACCES || hostErrno == EPERM) return DOS_ERR_ACCESS_DENIED;
    return DOS_ERR_PATH_NOT_FOUND;
}

}  // namespace

int hostOpenFile(const std::string& path, DosOpenKind kind, HostFile* file, std::string* why) {
    int fd;
    do {
        fd = ::open(path.c_str(), openFlags(kind), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(errno, why);
    // The name was checked before the open; this is the file that was opened.
    struct stat st;
    if (fstat(fd, &st) != 0 || !hostEntryIsFile(entryKind(st.st_mode))) {
        ::close(fd);
        if (why) *why = "no file";
        return DOS_ERR_ACCESS_DENIED;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *file = fd;
    return DOS_OK;
}

void hostCloseFile(HostFile file) { ::close(int(file)); }

ptrdiff_t hostReadFile(HostFile file, void* buffer, size_t size, int* error) {
    ssize_t n;
    do {
        n = ::read(int(file), buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) *error = dosErrorFromErrno(errno);
    return n;
}

ptrdiff_t hostWriteFile(HostFile file, const void* buffer, size_t size, int* error) {
    const char* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(int(file), p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n < 0 ? dosErrorFromErrno(errno) : DOS_ERR_DISK_FULL;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ptrdiff_t>(done);
}

int hostRewindFile(HostFile file) {
    return lseek(int(file), 0, SEEK_SET) == 0 ? DOS_OK : dosErrorFromErrno(errno);
}

int hostStat(const std::string& path, HostEntry* entry, std::string* why) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return failed(errno, why);
    entry->kind = entryKind(st.st_mode);
    entry->size = entry->kind == HOST_REGULAR_FILE ? st.st_size : -1;
    return DOS_OK;
}

int hostFindEntry(const std::string& dir, const std::string& name, std::string* found,
                  std::string* why) {
    std::string exact = hostJoinPath(dir, name);
    struct stat st;
    if (lstat(exact.c_str(), &st) == 0) {
        *found = name;
        return DOS_OK;
    }
    if (errno != ENOENT) return lookupFailed(errno, why);
    DIR* entries = opendir(dir.c_str());
    if (!entries) return lookupFailed(errno == ENOENT ? ENOTDIR : errno, why);
    bool any = false;
    while (struct dirent* entry = readdir(entries)) {
        if (!sameIgnoringCase(entry->d_name, name.c_str())) continue;
        if (!any || strcmp(entry->d_name, found->c_str()) < 0) *found = entry->d_name;
        any = true;
    }
    closedir(entries);
    return any ? DOS_OK : lookupFailed(ENOENT, why);
}

int hostRemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 ? DOS_OK : dosErrorFromErrno(errno);
}

// The new name is linked to the file before the old one goes, so the file is never without
// a name and a file of the new name is never replaced. A file system without hard links
// gets a rename that refuses to replace instead.
int hostRenameNoReplace(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) {
        unlink(from.c_str());
        return DOS_OK;
    }
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
            return DOS_OK;
        }
    }
    return errno == EEXIST ? DOS_ERR_ACCESS_DENIED : dosErrorFromErrno(errno);
}

std::string hostDirectoryRoot(const std::string& dir) {
    std::string root = dir;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

std::string hostJoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool hostPathIsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string hostCurrentDirectory() {
    char* here = getcwd(nullptr, 0);
    std::string dir = here ? here : "";
    free(here);
    return dir;
}

bool hostEnvironment(const char* name, std::string* value) {
    const char* text = getenv(name);
    if (!text) return false;
    *value = text;
    return true;
}
