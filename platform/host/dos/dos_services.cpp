/*
 * Carries out drive, memory and command interpreter calls by passing them to the objects held in
 * one shared Impl. Failures that go through fail() leave their code in Impl's lastError, which
 * lastError() reads back. Streams write through the handle table, which sets the order of shutting
 * down.
 */
#include "platform/host/dos/dos_services.h"

#include <utility>

#include "platform/host/dos/dos_services_impl.h"
#include "platform/host/dos/host_files.h"
#include "platform/pc.h"

DosServices::DosServices(ChildHost machine) : impl_(new Impl(std::move(machine))) {
    // C: is where the process was started, and the current directory is its root.
    std::string here = hostCurrentDirectory();
    impl_->drives.map(DOS_DRIVE_C, here.empty() ? "/" : here);
}

DosServices::~DosServices() { closeAll(); }

int DosServices::lastError() const { return impl_->lastError; }

int DosServices::fail(int code) { return impl_->fail(code); }

void DosServices::mapDrive(char letter, const std::string& hostDir) {
    // Setting bit 20h folds upper case to lower: 'D' (44h) becomes 'd' (64h) and gives drive 3.
    int drive = (letter | 0x20) - 'a';
    if (drive < DOS_DRIVE_C || drive >= DOS_DRIVE_COUNT) return;
    impl_->drives.map(drive, hostDir);
}

void DosServices::mapDrivesFromEnvironment() {
    char name[] = "TOLVEK_DRIVE_C";
    for (char letter = 'C'; letter <= 'Z'; letter++) {
        // sizeof counts the terminating NUL, 15 bytes here, so index 13 is the drive letter.
        name[sizeof name - 2] = letter;
        std::string dir;
        if (hostEnvironment(name, &dir) && !dir.empty()) mapDrive(letter, dir);
    }
}

bool DosServices::setCurrentDirectory(const char* dosPath) {
    // The drive is selected before the directory change is known to work, so a failure needs the
    // old state to go back to.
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
    // On an error *hostPath keeps what the caller had in it.
    if (err == 0) *hostPath = path.hostPath;
    return err;
}

int DosServices::currentDrive() const { return impl_->drives.currentDrive(); }

void DosServices::selectDrive(int drive) { impl_->drives.selectDrive(drive); }

std::string DosServices::currentDirectory() const { return impl_->drives.currentDirectoryText(); }

int DosServices::changeDirectory(const char* dosPath) {
    int err = impl_->drives.changeDirectory(dosPath ? dosPath : "");
    return err == DOS_OK ? DOS_OK : impl_->fail(err);
}

void* DosServices::allocate(size_t bytes) {
    void* block = impl_->memory.allocate(bytes);
    if (!block) impl_->fail(DOS_ERR_NO_MEMORY);
    return block;
}

void DosServices::release(void* block) { impl_->memory.release(block); }

void DosServices::failAllocation(int nth) { impl_->memory.failAllocation(nth); }

int DosServices::runCommandInterpreter(const char* commandLine) {
    // Without the :: the name would find this member instead of the free function.
    return ::runCommandInterpreter(commandLine, impl_->machine);
}

void DosServices::closeAll() {
    // Buffered output needs its handle still open, so streams are flushed and dropped before the
    // handles close. A repeated call finds no streams left.
    for (auto& stream : impl_->streams) stream->flush();
    impl_->streams.clear();
    impl_->handles.closeAll();
}
