// DosServices' handles and streams: DOS paths resolved through the drives, the handle
// table, and the streams a program has open (any other pointer it hands in is refused).
#include <memory>
#include <string>

#include "platform/host/dos/dos_services.h"
#include "platform/host/dos/dos_services_impl.h"
#include "platform/host/dos/host_files.h"
#include "platform/pc.h"
#include "platform/shared/stream_mode.h"

namespace {

// The host path of a DOS file name; 0 or the DOS error code.
int resolveFile(const DosDrives& drives, const char* path, std::string* hostPath) {
    // An empty name names no file (it must not resolve to the current directory, which
    // would read as "there but access denied").
    if (path == nullptr || path[0] == '\0') return DOS_ERR_FILE_NOT_FOUND;
    ResolvedPath resolved;
    int err = drives.resolve(path, &resolved);
    if (err != DOS_OK) return err;
    if (resolved.components.empty()) return DOS_ERR_ACCESS_DENIED;  // the root directory
    *hostPath = resolved.hostPath;
    return DOS_OK;
}

// Opens a DOS path as a handle; 0 or the DOS error code.
int openPath(const DosDrives& drives, DosHandles& handles, const char* path, DosOpenKind kind,
             int* handle) {
    std::string hostPath;
    int err = resolveFile(drives, path, &hostPath);
    return err != DOS_OK ? err : handles.open(hostPath, kind, handle);
}

void noteFailedOpen(const DosDrives& drives, const char* dosPath, DosServices::OpenNote* note) {
    *note = DosServices::OpenNote();
    note->valid = true;
    note->dosPath = dosPath ? dosPath : "";
    note->reason = drives.explainFailedOpen(dosPath);
}

void noteReadOpen(const DosDrives& drives, const char* dosPath, DosServices::OpenNote* note) {
    *note = DosServices::OpenNote();
    note->valid = true;
    note->dosPath = dosPath;
    resolveFile(drives, dosPath, &note->hostPath);
    HostEntry entry;
    if (hostStat(note->hostPath, &entry) == DOS_OK) note->size = entry.size;
}

}  // namespace

const DosServices::OpenNote& DosServices::lastFailedStreamOpen() const {
    return impl_->failedStreamOpen;
}

const DosServices::OpenNote& DosServices::lastStreamOpenedForReading() const {
    return impl_->streamOpenedForReading;
}

int DosServices::openHandle(const char* dosPath, uint8_t access, int* handle) {
    static const DosOpenKind kinds[] = {DOS_OPEN_READ, DOS_OPEN_WRITE, DOS_OPEN_READ_WRITE};
    // Bits 0-2 choose read, write or both; the sharing bits mean nothing to a single
    // program on the host.
    unsigned direction = access & 0x07;
    if (direction > 2) return impl_->fail(DOS_ERR_INVALID_ACCESS);
    int opened = -1;
    int err = openPath(impl_->drives, impl_->handles, dosPath, kinds[direction], &opened);
    if (err != DOS_OK) return impl_->fail(err);
    if (handle) *handle = opened;
    else impl_->handles.close(opened);
    return DOS_OK;
}

int DosServices::removeFile(const char* dosPath) {
    std::string hostPath;
    int err = resolveFile(impl_->drives, dosPath, &hostPath);
    if (err == DOS_OK) err = hostRemoveFile(hostPath);
    return err == DOS_OK ? DOS_OK : impl_->fail(err);
}

int DosServices::renameFile(const char* fromDosPath, const char* toDosPath) {
    std::string from, to;
    int err = resolveFile(impl_->drives, fromDosPath, &from);
    if (err == DOS_OK) err = resolveFile(impl_->drives, toDosPath, &to);
    if (err == DOS_OK) err = hostRenameNoReplace(from, to);
    return err == DOS_OK ? DOS_OK : impl_->fail(err);
}

void DosServices::closeHandle(int handle) {
    for (const auto& stream : impl_->streams)
        if (stream->handle() == handle) return;  // a stream's handle closes with the stream
    if (impl_->handles.close(handle) != DOS_OK) impl_->lastError = DOS_ERR_INVALID_HANDLE;
}

DosFile* DosServices::openStream(const char* dosPath, const char* mode) {
    StreamMode m;
    if (!parseStreamMode(mode, &m)) {
        impl_->fail(DOS_ERR_INVALID_ACCESS);
        return nullptr;
    }
    DosOpenKind kind = !m.writing    ? DOS_OPEN_READ
                       : m.createNew ? DOS_OPEN_CREATE_NEW
                                     : DOS_OPEN_CREATE;
    int handle = -1;
    int err = openPath(impl_->drives, impl_->handles, dosPath, kind, &handle);
    if (err != DOS_OK) {
        noteFailedOpen(impl_->drives, dosPath, &impl_->failedStreamOpen);
        impl_->fail(err);
        return nullptr;
    }
    if (kind == DOS_OPEN_READ) noteReadOpen(impl_->drives, dosPath, &impl_->streamOpenedForReading);
    impl_->streams.push_back(std::make_unique<DosFile>(impl_->handles, handle, m.text, m.writing));
    return impl_->streams.back().get();
}

int DosServices::closeStream(DosFile* f) {
    if (!isOpenStream(f)) return -1;
    int result = f->flush();
    impl_->handles.close(f->handle());
    if (result != 0) impl_->fail(f->lastError());
    auto& streams = impl_->streams;
    for (auto it = streams.begin(); it != streams.end(); ++it) {
        if (it->get() == f) {
            streams.erase(it);
            break;
        }
    }
    return result;
}

bool DosServices::isOpenStream(const DosFile* f) const {
    for (const auto& stream : impl_->streams)
        if (stream.get() == f) return true;
    return false;
}
