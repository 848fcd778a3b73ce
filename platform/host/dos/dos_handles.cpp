#include "platform/host/dos/dos_handles.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/dos/dos_errors.h"
#include "platform/pc.h"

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

// A host character or block device is no file to DOS: /dev/zero would read for ever, a
// terminal or a disk would be read raw. A directory cannot be opened as a file either.
// DOS answers such an open with access denied (5), as it does for a directory, so the
// program takes the name as there but unusable.
bool isFileToDos(mode_t mode) { return !S_ISDIR(mode) && !S_ISCHR(mode) && !S_ISBLK(mode); }

// Some devices act on being opened (a tape rewinds, a watchdog starts), so a device is
// refused by its name before the open; the open's own descriptor is checked again after.
// Create-new needs no such test: it never opens what is there (80, file exists).
bool namesNoFile(const char* hostPath) {
    struct stat st;
    return stat(hostPath, &st) == 0 && !isFileToDos(st.st_mode);
}

}  // namespace

DosHandles::~DosHandles() { closeAll(); }

int DosHandles::freeSlot() const {
    for (int h = DOS_FIRST_FILE_HANDLE; h < DOS_HANDLE_COUNT; h++)
        if (fds_[h] < 0) return h;
    return -1;
}

int DosHandles::open(const char* hostPath, DosOpenKind kind, int* handle) {
    int slot = freeSlot();
    if (slot < 0) return DOS_ERR_TOO_MANY_OPEN;
    if (kind != DOS_OPEN_CREATE_NEW && namesNoFile(hostPath)) return DOS_ERR_ACCESS_DENIED;
    int fd;
    do {
        fd = ::open(hostPath, openFlags(kind), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return dosErrorFromErrno(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !isFileToDos(st.st_mode)) {
        ::close(fd);
        return DOS_ERR_ACCESS_DENIED;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fds_[slot] = fd;
    *handle = slot;
    return DOS_OK;
}

bool DosHandles::isOpen(int handle) const {
    return handle >= 0 && handle < DOS_HANDLE_COUNT && fds_[handle] >= 0;
}

int DosHandles::close(int handle) {
    if (!isOpen(handle)) return DOS_ERR_INVALID_HANDLE;
    ::close(fds_[handle]);
    fds_[handle] = -1;
    return DOS_OK;
}

ssize_t DosHandles::read(int handle, void* buffer, size_t size, int* error) {
    if (!isOpen(handle)) {
        *error = DOS_ERR_INVALID_HANDLE;
        return -1;
    }
    ssize_t n;
    do {
        n = ::read(fds_[handle], buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) *error = dosErrorFromErrno(errno);
    return n;
}

ssize_t DosHandles::write(int handle, const void* buffer, size_t size, int* error) {
    if (!isOpen(handle)) {
        *error = DOS_ERR_INVALID_HANDLE;
        return -1;
    }
    const char* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fds_[handle], p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = n < 0 ? dosErrorFromErrno(errno) : DOS_ERR_DISK_FULL;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

int DosHandles::seekStart(int handle) {
    if (!isOpen(handle)) return DOS_ERR_INVALID_HANDLE;
    return lseek(fds_[handle], 0, SEEK_SET) == 0 ? DOS_OK : dosErrorFromErrno(errno);
}

void DosHandles::closeAll() {
    for (int h = 0; h < DOS_HANDLE_COUNT; h++) close(h);
}
