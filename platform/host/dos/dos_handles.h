// The DOS file handle table. Handles 0 to 4 belong to the standard devices; files get the
// rest, up to the FILES= limit a DOS machine is commonly set up with.
#ifndef TOLVEK_HOST_DOS_HANDLES_H
#define TOLVEK_HOST_DOS_HANDLES_H

#include <stddef.h>

#include "platform/host/dos/host_files.h"

enum {
    DOS_HANDLE_COUNT = 20,
    DOS_FIRST_FILE_HANDLE = 5,
};

class DosHandles {
public:
    DosHandles();
    ~DosHandles();
    DosHandles(const DosHandles&) = delete;
    DosHandles& operator=(const DosHandles&) = delete;
    // Returns 0 and the handle, or a DOS error code. A directory or a host device is never
    // opened (5, access denied); a FIFO is, as a file.
    int open(const std::string& hostPath, DosOpenKind kind, int* handle);
    int close(int handle);  // 0, or 6 for a handle that is not open
    bool isOpen(int handle) const;
    // As read(2) and write(2), retried on interruption; -1 with the DOS code in *error.
    ptrdiff_t read(int handle, void* buffer, size_t size, int* error);
    ptrdiff_t write(int handle, const void* buffer, size_t size, int* error);
    int seekStart(int handle);
    void closeAll();

private:
    int freeSlot() const;
    HostFile files_[DOS_HANDLE_COUNT];
};

#endif
