// The DOS file functions of platform/pc.h: streams and handles on the current machine.
#include <stdarg.h>
#include <string.h>

#include <string>

#include "platform/host/dos/dos_services.h"
#include "platform/host/dos/dos_stream.h"
#include "platform/host/dos/formatted_text.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"

namespace {

DosServices& dos() { return machine().dos(); }

// Gives f back only while DOS still lists it as an open stream, so the calls below test the result
// before they dereference f.
DosFile* openStream(DosFile* f) { return dos().isOpenStream(f) ? f : nullptr; }

}  // namespace

int dosLastError(void) { return dos().lastError(); }

int dosOpenHandle(const char* path, uint8_t access, int* handle) {
    return dos().openHandle(path, access, handle);
}

int dosRemove(const char* path) { return dos().removeFile(path); }

int dosRename(const char* from, const char* to) { return dos().renameFile(from, to); }

void dosCloseHandle(int handle) { dos().closeHandle(handle); }

DosFile* dosFopen(const char* path, const char* mode) { return dos().openStream(path, mode); }

int dosFclose(DosFile* f) { return dos().closeStream(f); }

int dosFgetc(DosFile* f) { return openStream(f) ? f->getc() : -1; }

int dosUngetc(int c, DosFile* f) { return openStream(f) ? f->ungetc(c) : -1; }

char* dosFgets(char* buf, int size, DosFile* f) {
    if (!openStream(f) || !buf || size <= 0) return nullptr;
    int n = 0;
    // One byte is held back for the terminating zero: size 10 reads at most 9 characters. A line
    // feed ends the line and stays in the buffer.
    while (n < size - 1) {
        int c = f->getc();
        if (c < 0) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    // With size 1 the loop never runs, and the result is an empty string rather than null. With a
    // larger size, n == 0 means the first getc failed. Bytes read before a later failure still
    // come back as a short line.
    return (n == 0 && size > 1) ? nullptr : buf;
}

// A block read is a DOS call that may take a while, and a safe point as INT 21h is: what
// the program sent before it reaches the caller first, and the machine's housekeeping goes
// on while a large file is read.
size_t dosFread(void* buf, size_t size, size_t count, DosFile* f) {
    machine().safePoint();
    machine().sendQueuedOutput();
    if (!openStream(f) || !buf || size == 0 || count > SIZE_MAX / size) return 0;
    return f->read(static_cast<char*>(buf), size * count) / size;
}

// A stream that is not open also gives 0, so 0 does not prove that f can be read.
int dosFeof(DosFile* f) { return openStream(f) && f->atEnd() ? 1 : 0; }

void dosRewind(DosFile* f) {
    if (openStream(f)) f->rewind();
}

int dosFputc(int c, DosFile* f) {
    if (!openStream(f)) return -1;
    int result = f->putc(c);
    // The error is kept in the stream; it is handed on to the DOS services, which dosLastError
    // asks.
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
    // The whole text is formatted before the first byte is written, so a failed format leaves the
    // stream untouched.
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
