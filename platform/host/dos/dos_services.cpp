#include "platform/host/dos/dos_services.h"

#include <stdlib.h>
#include <unistd.h>

#include "platform/host/dos/dos_services_impl.h"

DosServices::DosServices() : impl_(new Impl) {
    // C: is where the process was started, and the current directory is its root.
    char* here = getcwd(nullptr, 0);
    impl_->drives.map(DOS_DRIVE_C, here ? here : "/");
    free(here);
}

DosServices::~DosServices() { closeAll(); }

void DosServices::mapDrive(char letter, const std::string& hostDir) {
    int drive = (letter | 0x20) - 'a';
    if (drive < DOS_DRIVE_C || drive >= DOS_DRIVE_COUNT) return;
    impl_->drives.map(drive, hostDir);
}

void DosServices::mapDrivesFromEnvironment() {
    char name[] = "TOLVEK_DRIVE_C";
    for (char letter = 'C'; letter <= 'Z'; letter++) {
        name[sizeof name - 2] = letter;
        const char* dir = getenv(name);
        if (dir && *dir) mapDrive(letter, dir);
    }
}

bool DosServices::setCurrentDirectory(const char* dosPath) {
    DosDrives saved = impl_->drives;
    ResolvedPath path;
    if (impl_->drives.resolve(dosPath, &path) != 0) return false;
    impl_->drives.selectDrive(path.drive);
    if (impl_->drives.changeDirectory(dosPath) == 0) return true;
    impl_->drives = saved;
    return false;
}

int DosServices::hostPathFor(const char* dosPath, std::string* hostPath) const {
    ResolvedPath path;
    int err = impl_->drives.resolve(dosPath, &path);
    if (err == 0) *hostPath = path.hostPath;
    return err;
}

void DosServices::failAllocation(int nth) { impl_->memory.failAllocation(nth); }

void DosServices::closeAll() {
    for (auto& stream : impl_->streams) stream->flush();
    impl_->streams.clear();
    impl_->handles.closeAll();
}

bool DosServices::Impl::isOpenStream(const DosFile* f) const {
    for (const auto& stream : streams)
        if (stream.get() == f) return true;
    return false;
}
