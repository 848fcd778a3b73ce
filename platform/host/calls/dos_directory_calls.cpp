// The drive and directory functions of platform/pc.h (int 21h functions 19h, 0Eh, 47h, 3Bh).
#include <string.h>

#include <string>

#include "platform/host/dos/dos_services.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

int dosGetDrive(void) { return machine().dos().currentDrive(); }

void dosSetDrive(int drive) { machine().dos().selectDrive(drive); }

int dosGetCwd(char* buf, int size) {
    std::string text = machine().dos().currentDirectory();
    if (!buf || size <= 0 || text.size() >= static_cast<size_t>(size)) return -1;
    memcpy(buf, text.c_str(), text.size() + 1);
    return 0;
}

int dosChdir(const char* path) { return machine().dos().changeDirectory(path); }
