#include "util/file_test.h"

#include "platform/pc.h"

enum : uint8_t { ACCESS_READ_DENY_NONE = 0x40 };

int fileMissing(const char* path) {
    int handle;
    int error = dosOpenHandle(path, ACCESS_READ_DENY_NONE, &handle);
    if (error == DOS_OK) {
        dosCloseHandle(handle);
        return 0;
    }
    // A file that exists but is held by someone else still counts as present.
    return error == DOS_ERR_ACCESS_DENIED ? 0 : 1;
}
