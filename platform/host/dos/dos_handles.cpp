#include "platform/host/dos/dos_handles.h"

#include "platform/pc.h"

namespace {

// Some devices act on being opened (a tape rewinds, a watchdog starts, a serial port is
// taken), so a name that is no file to DOS is refused before the open; the host checks the
// file it opened again after. Create-new needs no such test: it never opens what is there
// (80, file exists).
bool namesNoFile(const std::string& hostPath) {
    HostEntry entry;
    return hostStat(hostPath, &entry) == DOS_OK && !hostEntryIsFile(entry.kind);
}

}  // namespace

DosHandles::DosHandles() {
    for (HostFile& file : files_) file = NO_HOST_FILE;
}

DosHandles::~DosHandles() { closeAll(); }

int DosHandles::freeSlot() const {
    for (int h = DOS_FIRST_FILE_HANDLE; h < DOS_HANDLE_COUNT; h++)
        if (files_[h] == NO_HOST_FILE) return h;
    return -1;
}

int DosHandles::open(const std::string& hostPath, DosOpenKind kind, int* handle) {
    int slot = freeSlot();
    if (slot < 0) return DOS_ERR_TOO_MANY_OPEN;
    // A character or block device is no file to DOS: /dev/zero would read for ever, a
    // terminal or a disk would be read raw. DOS answers such an open with access denied
    // (5), as it does for a directory, so the program takes the name as there but unusable.
    if (kind != DOS_OPEN_CREATE_NEW && namesNoFile(hostPath)) return DOS_ERR_ACCESS_DENIED;
    int err = hostOpenFile(hostPath, kind, &files_[slot]);
    if (err == DOS_OK) *handle = slot;
    return err;
}

bool DosHandles::isOpen(int handle) const {
    return handle >= 0 && handle < DOS_HANDLE_COUNT && files_[handle] != NO_HOST_FILE;
}

int DosHandles::close(int handle) {
    if (!isOpen(handle)) return DOS_ERR_INVALID_HANDLE;
    hostCloseFile(files_[handle]);
    files_[handle] = NO_HOST_FILE;
    return DOS_OK;
}

ptrdiff_t DosHandles::read(int handle, void* buffer, size_t size, int* error) {
    if (!isOpen(handle)) {
        *error = DOS_ERR_INVALID_HANDLE;
        return -1;
    }
    return hostReadFile(files_[handle], buffer, size, error);
}

ptrdiff_t DosHandles::write(int handle, const void* buffer, size_t size, int* error) {
    if (!isOpen(handle)) {
        *error = DOS_ERR_INVALID_HANDLE;
        return -1;
    }
    return hostWriteFile(files_[handle], buffer, size, error);
}

int DosHandles::seekStart(int handle) {
    if (!isOpen(handle)) return DOS_ERR_INVALID_HANDLE;
    return hostRewindFile(files_[handle]);
}

void DosHandles::closeAll() {
    for (int h = 0; h < DOS_HANDLE_COUNT; h++) close(h);
}
