// The DOS file handle table. Handles 0 to 4 belong to the standard devices; files get the
// rest, up to the FILES= limit a DOS machine is commonly set up with.
#ifndef TOLVEK_HOST_DOS_HANDLES_H
#define TOLVEK_HOST_DOS_HANDLES_H

#include <stddef.h>
#include <sys/types.h>

enum {
    DOS_HANDLE_COUNT = 20,
    DOS_FIRST_FILE_HANDLE = 5,
};

// How a handle is opened.
enum DosOpenKind {
    DOS_OPEN_READ,        // an existing file
    DOS_OPEN_WRITE,       // an existing file, for writing
    DOS_OPEN_READ_WRITE,  // an existing file, both ways
    DOS_OPEN_CREATE,      // created, or emptied when it exists
    DOS_OPEN_CREATE_NEW,  // created only when no file of that name exists
};

class DosHandles {
public:
    ~DosHandles();
    // Returns 0 and the handle, or a DOS error code. A directory or a host character or
    // block device is never opened (5, access denied); a FIFO is, as a file.
    int open(const char* hostPath, DosOpenKind kind, int* handle);
    int close(int handle);  // 0, or 6 for a handle that is not open
    bool isOpen(int handle) const;
    // As read(2) and write(2), retried on interruption; -1 with the DOS code in *error.
    ssize_t read(int handle, void* buffer, size_t size, int* error);
    ssize_t write(int handle, const void* buffer, size_t size, int* error);
    int seekStart(int handle);
    void closeAll();

private:
    int freeSlot() const;
    int fds_[DOS_HANDLE_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

#endif
