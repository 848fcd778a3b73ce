// The DOS file functions of platform/pc.h: streams and handles on the current machine.
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/host/dos/dos_errors.h"
#include "platform/host/dos/dos_services_impl.h"
#include "platform/host/dos/formatted_text.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "platform/shared/stream_mode.h"

namespace {

DosServices::Impl& dos() { return machine().dos().impl(); }

// The host path of a DOS file name; 0 or the DOS error code.
int resolveFile(const char* path, std::string* hostPath) {
    // An empty name names no file (it must not resolve to the current directory, which
    // would read as "there but access denied").
    if (path == nullptr || path[0] == '\0') return DOS_ERR_FILE_NOT_FOUND;
    ResolvedPath resolved;
    int err = dos().drives.resolve(path, &resolved);
    if (err != DOS_OK) return err;
    if (resolved.components.empty()) return DOS_ERR_ACCESS_DENIED;  // the root directory
    *hostPath = resolved.hostPath;
    return DOS_OK;
}

// Opens a DOS path as a handle; 0 or the DOS error code.
int openPath(const char* path, DosOpenKind kind, int* handle) {
    std::string hostPath;
    int err = resolveFile(path, &hostPath);
    return err != DOS_OK ? err : dos().handles.open(hostPath.c_str(), kind, handle);
}

int removePath(const char* path) {
    std::string hostPath;
    int err = resolveFile(path, &hostPath);
    if (err != DOS_OK) return err;
    return unlink(hostPath.c_str()) == 0 ? DOS_OK : dosErrorFromErrno(errno);
}

DosFile* openStream(DosFile* f) {
    return dos().isOpenStream(f) ? f : nullptr;
}

}  // namespace

int dosLastError(void) { return dos().lastError; }

int dosOpenHandle(const char* path, uint8_t access, int* handle) {
    static const DosOpenKind kinds[] = {DOS_OPEN_READ, DOS_OPEN_WRITE, DOS_OPEN_READ_WRITE};
    // Bits 0-2 choose read, write or both; the sharing bits mean nothing to a single
    // program on the host.
    unsigned direction = access & 0x07;
    if (direction > 2) return dos().fail(DOS_ERR_INVALID_ACCESS);
    int opened = -1;
    int err = openPath(path, kinds[direction], &opened);
    if (err != DOS_OK) return dos().fail(err);
    if (handle) *handle = opened;
    else dos().handles.close(opened);
    return DOS_OK;
}

int dosRemove(const char* path) {
    int err = removePath(path);
    return err == DOS_OK ? DOS_OK : dos().fail(err);
}

void dosCloseHandle(int handle) {
    for (const auto& stream : dos().streams)
        if (stream->handle() == handle) return;  // a stream's handle closes with the stream
    if (dos().handles.close(handle) != DOS_OK) dos().lastError = DOS_ERR_INVALID_HANDLE;
}

DosFile* dosFopen(const char* path, const char* mode) {
    StreamMode m;
    if (!parseStreamMode(mode, &m)) {
        dos().fail(DOS_ERR_INVALID_ACCESS);
        return nullptr;
    }
    DosOpenKind kind = !m.writing ? DOS_OPEN_READ : m.createNew ? DOS_OPEN_CREATE_NEW : DOS_OPEN_CREATE;
    int handle = -1;
    int err = openPath(path, kind, &handle);
    if (err != DOS_OK) {
        dos().fail(err);
        return nullptr;
    }
    dos().streams.push_back(std::make_unique<DosFile>(dos().handles, handle, m.text, m.writing));
    return dos().streams.back().get();
}

int dosFclose(DosFile* f) {
    if (!openStream(f)) return -1;
    int result = f->flush();
    dos().handles.close(f->handle());
    if (result != 0) dos().fail(f->lastError());
    auto& streams = dos().streams;
    for (auto it = streams.begin(); it != streams.end(); ++it) {
        if (it->get() == f) {
            streams.erase(it);
            break;
        }
    }
    return result;
}

int dosFgetc(DosFile* f) { return openStream(f) ? f->getc() : -1; }

int dosUngetc(int c, DosFile* f) { return openStream(f) ? f->ungetc(c) : -1; }

char* dosFgets(char* buf, int size, DosFile* f) {
    if (!openStream(f) || !buf || size <= 0) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = f->getc();
        if (c < 0) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return (n == 0 && size > 1) ? nullptr : buf;
}

int dosFeof(DosFile* f) { return openStream(f) && f->atEnd() ? 1 : 0; }

void dosRewind(DosFile* f) {
    if (openStream(f)) f->rewind();
}

int dosFputc(int c, DosFile* f) {
    if (!openStream(f)) return -1;
    int result = f->putc(c);
    if (result < 0) dos().fail(f->lastError());
    return result;
}

int dosFputs(const char* s, DosFile* f) {
    if (!openStream(f) || !s) return -1;
    if (f->putBytes(s, strlen(s)) == 0) return 0;
    dos().fail(f->lastError());
    return -1;
}

int dosFprintf(DosFile* f, const char* format, ...) {
    if (!openStream(f) || !format) return -1;
    std::string text;
    va_list args;
    va_start(args, format);
    bool formatted = formatText(&text, format, args);
    va_end(args);
    if (!formatted) return -1;
    if (f->putBytes(text.data(), text.size()) != 0) {
        dos().fail(f->lastError());
        return -1;
    }
    return int(text.size());
}

int dosSetBuffer(DosFile* f, char* buffer, size_t size) {
    return openStream(f) ? f->setBuffer(buffer, size) : -1;
}
