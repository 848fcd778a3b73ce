#include "platform/host/dos/posix_errors.h"

#include <errno.h>

#include "platform/pc.h"

int dosErrorFromErrno(int hostErrno) {
    switch (hostErrno) {
    case ENOENT: return DOS_ERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DOS_ERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_ERR_TOO_MANY_OPEN;
    case EEXIST: return DOS_ERR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DOS_ERR_DISK_FULL;
    case ENOMEM: return DOS_ERR_NO_MEMORY;
    case EBADF: return DOS_ERR_INVALID_HANDLE;
    default:
        // EACCES, EPERM, EROFS, EISDIR, ETXTBSY and the rarer ones: DOS reports them all
        // as access denied, which the program reads as "the file is there".
        return DOS_ERR_ACCESS_DENIED;
    }
}
