// A buffered stream on a DOS file handle, in text or byte mode, as the C library of the
// era keeps one: text mode reads CR LF as LF and stops at a Ctrl-Z, and writes LF as CR LF.
#ifndef TOLVEK_HOST_DOS_STREAM_H
#define TOLVEK_HOST_DOS_STREAM_H

#include <stddef.h>

#include <vector>

#include "platform/host/dos/dos_handles.h"

enum { DOS_STREAM_BUFFER = 512 };
// A stream read in blocks reads ahead this much from its file at a time.
enum { DOS_STREAM_BLOCK_BUFFER = 16384 };

struct DosFile {
    DosFile(DosHandles& handles, int handle, bool text, bool writing);

    int getc();  // 0-255, or -1 at the end or on an error
    // Up to `size` bytes, the same as that many getc() calls would give; fewer at the end, on
    // an error, or when more would take a second read of the file (a pipe may have no more).
    size_t read(char* out, size_t size);
    int ungetc(int c);
    int putc(int c);                           // c, or -1 when the write failed
    int putBytes(const char* s, size_t size);  // 0, or -1
    void rewind();
    int flush();  // 0, or -1
    int setBuffer(char* buffer, size_t size);
    bool atEnd() const { return eof_; }
    bool writing() const { return writing_; }
    int handle() const { return handle_; }
    int lastError() const { return error_; }

private:
    int rawGet();
    size_t takeText(char* out, size_t size);
    int rawPeek();
    bool refill();
    int putRaw(char c);

    DosHandles& handles_;
    int handle_;
    bool text_;
    bool writing_;
    std::vector<char> own_;
    char* buffer_;
    size_t size_;
    size_t pos_ = 0, len_ = 0;  // reading: unread bytes; writing: len_ bytes not yet written
    int pushback_ = -1;
    bool eof_ = false;
    bool ended_ = false;  // text mode met a Ctrl-Z
    int error_ = 0;
};

#endif
