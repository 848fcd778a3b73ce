#include "platform/win/dos/win_errors.h"

#include <windows.h>

#include "platform/pc.h"

int dosErrorFromWin32(uint32_t error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:  // a name no Windows file can have is the name of no file
    case ERROR_BAD_NETPATH: return DOS_ERR_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_PATHNAME:
    case ERROR_NOT_READY: return DOS_ERR_PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES: return DOS_ERR_TOO_MANY_OPEN;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return DOS_ERR_SHARING;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return DOS_ERR_FILE_EXISTS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return DOS_ERR_DISK_FULL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return DOS_ERR_NO_MEMORY;
    case ERROR_INVALID_HANDLE: return DOS_ERR_INVALID_HANDLE;
    default:
        // ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT, ERROR_CANT_ACCESS_FILE and the rarer
        // ones: DOS reports them all as access denied, which the program reads as "the
        // file is there".
        return DOS_ERR_ACCESS_DENIED;
    }
}
