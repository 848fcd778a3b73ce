// platform/pc.h files on the DOS build: buffered streams on DOS handles, in text or byte
// mode as the C library of the era keeps them (text reads CR LF as LF and stops at a
// Ctrl-Z, and writes LF as CR LF), and the bare handle calls.
#include <stdarg.h>
#include <string.h>

#include "platform/dos/format.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"
#include "platform/shared/stream_mode.h"

enum : uint8_t {
    DOS_CREATE = 0x3C,
    DOS_OPEN = 0x3D,
    DOS_CLOSE = 0x3E,
    DOS_READ = 0x3F,
    DOS_WRITE = 0x40,
    DOS_DELETE = 0x41,
    DOS_SEEK = 0x42,
    DOS_RENAME = 0x56,
    DOS_CREATE_NEW = 0x5B,
    ACCESS_READ = 0x00,
};
enum { STREAMS = 4, OWN_BUFFER = 256 };
enum : char { CR = '\r', LF = '\n', CTRL_Z = 0x1A };

// A stream either reads or writes for its whole life, which lets pos and len serve both
// directions. A slot is free when open is false.
struct DosFile {
    bool open, text, writing;
    int handle;
    char own[OWN_BUFFER];
    char* buffer;
    size_t size;
    size_t pos, len;  // reading: unread bytes; writing: len bytes not yet written
    int pushback;
    bool eof, ended;  // ended: text mode met a Ctrl-Z
};

namespace {
DosFile streams[STREAMS];
// A successful call does not clear this, so the value means something only straight after a call
// that failed.
int lastError;

int fail(int error) {
    lastError = error;
    return error;
}

// An int 21h call on a handle or a path; 0, or the DOS error code (carry set).
int handleCall(REGS* r) {
    dosCall(r);
    return r->x.cflag ? fail(r->x.ax) : DOS_OK;
}

// The handle is stored only on success; a caller's variable is otherwise left as it was.
int openPath(const char* path, uint8_t function, uint8_t access, int* handle) {
    // An empty name names no file.
    if (path == nullptr || path[0] == '\0') return fail(DOS_ERR_FILE_NOT_FOUND);
    REGS r = {};
    r.h.ah = function;
    r.h.al = access;
    r.x.cx = 0;  // attributes of a created file: none
    r.x.dx = (uint16_t)(uintptr_t)path;
    int err = handleCall(&r);
    if (err == DOS_OK) *handle = r.x.ax;
    return err;
}

// 0 bytes at the end, -1 on an error.
int transfer(uint8_t function, int handle, char* bytes, size_t count) {
    REGS r = {};
    r.h.ah = function;
    r.x.bx = (uint16_t)handle;
    r.x.cx = (uint16_t)count;
    r.x.dx = (uint16_t)(uintptr_t)bytes;
    if (handleCall(&r) != DOS_OK) return -1;
    // Only a write is judged by its count. A short read is normal near the end of a file, and
    // refill takes whatever came.
    if (function == DOS_WRITE && r.x.ax < count) {
        fail(DOS_ERR_DISK_FULL);  // DOS reports a full disk as a short write
        return -1;
    }
    return r.x.ax;
}

// The range test comes first, so a null or foreign pointer is turned down before f->open is read.
// The public stream calls rely on this check.
bool isOpen(DosFile* f) { return f >= streams && f < streams + STREAMS && f->open; }

bool refill(DosFile* f) {
    // The buffer is marked empty before the read, so that after a failure no old bytes are handed
    // out again.
    f->pos = f->len = 0;
    int n = transfer(DOS_READ, f->handle, f->buffer, f->size);
    if (n <= 0) return false;
    f->len = (size_t)n;
    return true;
}

int rawGet(DosFile* f) {
    if (f->pos == f->len && !refill(f)) return -1;
    // Through unsigned char a byte FFh comes back as 255 and cannot be taken for the -1 that means
    // the end.
    return (unsigned char)f->buffer[f->pos++];
}

// This may refill the buffer and so overwrite the byte read before it; dosFgetc already holds that
// byte in a variable.
int rawPeek(DosFile* f) {
    if (f->pos == f->len && !refill(f)) return -1;
    return (unsigned char)f->buffer[f->pos];
}

int flush(DosFile* f) {
    if (!f->writing || f->len == 0) return 0;
    int n = transfer(DOS_WRITE, f->handle, f->buffer, f->len);
    // The bytes are dropped even when the write failed, so a later flush or close does not try
    // them again.
    f->len = 0;
    return n < 0 ? -1 : 0;
}

int putRaw(DosFile* f, char c) {
    // A full buffer is written only when the next byte arrives. A full disk may therefore show up
    // first in dosFclose, whose result has to be checked as well as that of the writes.
    if (f->len == f->size && flush(f) != 0) return -1;
    f->buffer[f->len++] = c;
    return 0;
}

int putByte(DosFile* f, int c) {
    char byte = (char)c;
    // The two bytes of a line end are put one by one and may fall on either side of a flush.
    if (f->text && byte == LF && putRaw(f, CR) != 0) return -1;
    if (putRaw(f, byte) != 0) return -1;
    return c & 0xFF;
}

void toStream(void* context, char c) {
    // A sink cannot return an error, so a failed write is noted in eof, which a writing stream
    // does not otherwise use; dosFprintf picks it up.
    DosFile* f = (DosFile*)context;
    if (f->writing && putByte(f, (unsigned char)c) < 0) f->eof = true;  // marks the failure
}
}  // namespace

int dosLastError(void) { return lastError; }

// With a null handle this only tests whether the file can be opened: it is closed again at once.
int dosOpenHandle(const char* path, uint8_t access, int* handle) {
    int opened = -1;
    int err = openPath(path, DOS_OPEN, access, &opened);
    if (err != DOS_OK) return err;
    if (handle) *handle = opened;
    else dosCloseHandle(opened);
    return DOS_OK;
}

int dosRemove(const char* path) {
    if (path == nullptr || path[0] == '\0') return fail(DOS_ERR_FILE_NOT_FOUND);
    REGS r = {};
    r.h.ah = DOS_DELETE;
    r.x.dx = (uint16_t)(uintptr_t)path;
    return handleCall(&r);
}

// ES is the program's own segment, as DS is: DS:DX the old name, ES:DI the new one.
int dosRename(const char* from, const char* to) {
    if (from == nullptr || from[0] == '\0' || to == nullptr || to[0] == '\0')
        return fail(DOS_ERR_FILE_NOT_FOUND);
    REGS r = {};
    r.h.ah = DOS_RENAME;
    r.x.dx = (uint16_t)(uintptr_t)from;
    r.x.di = (uint16_t)(uintptr_t)to;
    return handleCall(&r);
}

void dosCloseHandle(int handle) {
    for (DosFile& s : streams)
        if (s.open && s.handle == handle) return;  // a stream's handle closes with the stream
    REGS r = {};
    r.h.ah = DOS_CLOSE;
    r.x.bx = (uint16_t)handle;
    handleCall(&r);
}

DosFile* dosFopen(const char* path, const char* mode) {
    StreamMode m;
    if (!parseStreamMode(mode, &m)) {
        fail(DOS_ERR_INVALID_ACCESS);
        return nullptr;
    }
    // The slot is found before DOS is asked for anything, so a full table neither creates nor
    // empties a file.
    DosFile* f = streams;
    while (f < streams + STREAMS && f->open) f++;
    if (f == streams + STREAMS) {
        fail(DOS_ERR_TOO_MANY_OPEN);
        return nullptr;
    }
    // Reading opens an existing file. Mode "wtx" takes the create-new function, which fails if the
    // name exists, while plain writing empties an existing file. The create functions ignore the
    // access byte.
    uint8_t function = !m.writing ? DOS_OPEN : m.createNew ? DOS_CREATE_NEW : DOS_CREATE;
    int handle;
    if (openPath(path, function, ACCESS_READ, &handle) != DOS_OK) return nullptr;
    *f = DosFile{};
    f->open = true;
    f->text = m.text;
    f->writing = m.writing;
    f->handle = handle;
    f->buffer = f->own;
    f->size = OWN_BUFFER;
    // Zero is a valid byte to push back, so -1 stands for none.
    f->pushback = -1;
    return f;
}

int dosFclose(DosFile* f) {
    if (!isOpen(f)) return -1;
    // The flush needs the handle, so it precedes the close. Even if it fails, the slot is freed
    // and the handle closed; the result reports only the flush.
    int result = flush(f);
    f->open = false;
    REGS r = {};
    r.h.ah = DOS_CLOSE;
    r.x.bx = (uint16_t)f->handle;
    handleCall(&r);
    return result;
}

int dosFgetc(DosFile* f) {
    if (!isOpen(f) || f->writing) return -1;
    // A pushed-back character comes before the end test, so it is delivered even after the stream
    // has met its end.
    if (f->pushback >= 0) {
        int c = f->pushback;
        f->pushback = -1;
        return c;
    }
    if (f->ended) {
        f->eof = true;
        return -1;
    }
    int c = rawGet(f);
    if (c < 0) {
        f->eof = true;
        return -1;
    }
    if (!f->text) return c;
    if (c == CTRL_Z) {  // the Ctrl-Z stays unread: nothing after it is part of the text
        f->pos--;
        f->ended = f->eof = true;
        return -1;
    }
    // CR LF becomes one LF, while a CR before anything else is passed on: CR CR LF reads as CR,
    // then LF. The peek works across a buffer boundary too.
    if (c == CR && rawPeek(f) == LF) return rawGet(f);
    return c;
}

int dosUngetc(int c, DosFile* f) {
    // There is room for one character; a second is refused until the first has been read. Clearing
    // eof leaves ended set, so a text stopped by Ctrl-Z ends again after that character.
    if (!isOpen(f) || c < 0 || f->writing || f->pushback >= 0) return -1;
    f->pushback = c & 0xFF;
    f->eof = false;
    return f->pushback;
}

// The size includes the terminator: 99 bytes take at most 98 characters, and the rest of a longer
// line comes with the next call. The line feed is kept. Null means that the end or an error came
// before the first character.
char* dosFgets(char* buf, int size, DosFile* f) {
    if (!isOpen(f) || !buf || size <= 0) return nullptr;
    int n = 0;
    while (n < size - 1) {
        int c = dosFgetc(f);
        if (c < 0) break;
        buf[n++] = (char)c;
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return (n == 0 && size > 1) ? nullptr : buf;
}

size_t dosFread(void* buf, size_t size, size_t count, DosFile* f) {
    if (!isOpen(f) || !buf || size == 0 || count > SIZE_MAX / size) return 0;
    char* out = (char*)buf;
    size_t n = 0;
    for (int c; n < size * count && (c = dosFgetc(f)) >= 0;) out[n++] = (char)c;
    return n / size;
}

int dosFeof(DosFile* f) { return isOpen(f) && f->eof ? 1 : 0; }

void dosRewind(DosFile* f) {
    if (!isOpen(f)) return;
    // Pending output must reach the file before the position moves. The offset registers are zero
    // from the initialiser, and the emptied buffer makes the next read go to DOS.
    flush(f);
    REGS r = {};
    r.h.ah = DOS_SEEK;
    r.h.al = 0;  // from the start
    r.x.bx = (uint16_t)f->handle;
    handleCall(&r);
    f->pos = f->len = 0;
    f->pushback = -1;
    f->eof = f->ended = false;
}

int dosFputc(int c, DosFile* f) {
    if (!isOpen(f) || !f->writing) return -1;
    return putByte(f, c);
}

int dosFputs(const char* s, DosFile* f) {
    if (!isOpen(f) || !f->writing || !s) return -1;
    for (; *s; s++)
        if (putByte(f, (unsigned char)*s) < 0) return -1;
    return 0;
}

int dosFprintf(DosFile* f, const char* format, ...) {
    if (!isOpen(f) || !f->writing || !format) return -1;
    bool failedBefore = f->eof;
    va_list args;
    va_start(args, format);
    int n = formatTo(toStream, f, format, args);
    va_end(args);
    // The borrowed flag is cleared again so that dosFeof does not report it. Otherwise the result
    // counts the characters formatted, without the CRs added in text mode.
    if (f->eof && !failedBefore) {
        f->eof = false;
        return -1;
    }
    return n;
}

int dosSetBuffer(DosFile* f, char* buffer, size_t size) {
    // A swap is refused while bytes are unread or unwritten, since they would be lost with the old
    // buffer. The new one stays the caller's and must outlive the stream's use of it.
    if (!isOpen(f) || size == 0 || !buffer || f->pos != f->len || (f->writing && f->len != 0))
        return -1;
    f->buffer = buffer;
    f->size = size;
    f->pos = f->len = 0;
    return 0;
}
