// The drive and directory functions of platform/pc.h (int 21h functions 19h, 0Eh, 47h, 3Bh).
#include <string.h>

#include <string>

#include "platform/host/dos/dos_services_impl.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

namespace {
DosServices::Impl& dos() { return machine().dos().impl(); }
}  // namespace

int dosGetDrive(void) { return dos().drives.currentDrive(); }

void dosSetDrive(int drive) { dos().drives.selectDrive(drive); }

int dosGetCwd(char* buf, int size) {
    std::string text = dos().drives.currentDirectoryText();
    if (!buf || size <= 0 || text.size() >= static_cast<size_t>(size)) return -1;
    memcpy(buf, text.c_str(), text.size() + 1);
    return 0;
}

int dosChdir(const char* path) {
    int err = dos().drives.changeDirectory(path ? path : "");
    if (err != DOS_OK) dos().fail(err);
    return err;
}
