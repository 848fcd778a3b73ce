#include "platform/host/dos/dos_stream.h"

#include <string.h>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pc.h"

enum : char { CR = '\r', LF = '\n', CTRL_Z = 0x1A };

// own_ is declared before buffer_ and size_, so it is already built when they take its address and
// length.
DosFile::DosFile(DosHandles& handles, int handle, bool text, bool writing)
    : handles_(handles),
      handle_(handle),
      text_(text),
      writing_(writing),
      own_(DOS_STREAM_BUFFER),
      buffer_(own_.data()),
      size_(own_.size()) {}

bool DosFile::refill() {
    pos_ = len_ = 0;
    ptrdiff_t n = handles_.read(handle_, buffer_, size_, &error_);
    if (n <= 0) return false;
    len_ = static_cast<size_t>(n);
    return true;
}

int DosFile::rawGet() {
    if (pos_ == len_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_++]);
}

int DosFile::rawPeek() {
    if (pos_ == len_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[pos_]);
}

int DosFile::getc() {
    if (writing_) return -1;
    // The pushed-back byte comes before the end checks, so it can be read even after a Ctrl-Z. It
    // is returned without translation.
    if (pushback_ >= 0) {
        int c = pushback_;
        pushback_ = -1;
        return c;
    }
    if (ended_) {
        eof_ = true;
        return -1;
    }
    int c = rawGet();
    if (c < 0) {
        eof_ = true;
        return -1;
    }
    if (!text_) return c;
    if (c == CTRL_Z) {
        // The Ctrl-Z stays unread: everything after it is not part of the text.
        pos_--;
        ended_ = eof_ = true;
        return -1;
    }
    // The peek may refill the buffer, so a CR LF pair split across two reads still becomes one LF.
    // A lone CR is returned unchanged.
    if (c == CR && rawPeek() == LF) return rawGet();
    return c;
}

// Whole runs between CRs are copied at once; a CR at the end of the buffer, and anything
// else that getc() decides byte by byte, goes through getc().
size_t DosFile::read(char* out, size_t size) {
    if (writing_) return 0;
    // A file read in blocks is read ahead in large ones, unless the program gave a buffer.
    if (buffer_ == own_.data() && size_ < DOS_STREAM_BLOCK_BUFFER && pos_ == len_ &&
        pushback_ < 0) {
        own_.resize(DOS_STREAM_BLOCK_BUFFER);
        buffer_ = own_.data();
        size_ = own_.size();
    }
    size_t n = 0;
    while (n < size) {
        if (pushback_ < 0 && !ended_ && pos_ < len_) {
            n += takeText(out + n, size - n);
            if (n == size || (pos_ == len_ && n > 0)) break;
        }
        int c = getc();
        if (c < 0) break;
        out[n++] = char(c);
    }
    return n;
}

// CR LF at from[i] reads as LF, a CR before anything else as itself; false, with nothing
// taken, when the byte after the CR is not read yet and getc() has to decide.
static bool takeCr(const char* from, size_t buffered, char* out, size_t& i, size_t& n) {
    if (i + 1 >= buffered) return false;
    if (from[i + 1] == LF) i++;
    out[n++] = from[i++];
    return true;
}

// Sixteen bytes at a time, while that many are left: the short lines of a list put a CR in
// nearly every block, and finding it in a register costs less than a memchr() call a line.
// A block is stored whole and then counted only up to its first CR; whatever follows the
// CR is stored again by the next block, so out never holds more than size bytes.
static bool takeWide(const char* from, size_t avail, size_t buffered, char* out, size_t& i,
                     size_t& n) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8(CR);
    while (i + 16 <= avail) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), bytes);
        unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        size_t run = crs ? size_t(__builtin_ctz(crs)) : 16;
        i += run;
        n += run;
        if (crs && !takeCr(from, buffered, out, i, n)) return false;
    }
#else
    (void)from, (void)avail, (void)buffered, (void)out, (void)i, (void)n;
#endif
    return true;
}

// Copies from the buffer while no byte needs getc()'s judgement: in text mode up to a
// Ctrl-Z, and a CR only when the byte after it is in the buffer too.
size_t DosFile::takeText(char* out, size_t size) {
    const char* from = buffer_ + pos_;
    size_t buffered = len_ - pos_;
    size_t avail = std::min(buffered, size);
    if (!text_) {
        memcpy(out, from, avail);
        pos_ += avail;
        return avail;
    }
    if (const void* z = memchr(from, CTRL_Z, avail))
        avail = size_t(static_cast<const char*>(z) - from);
    size_t n = 0, i = 0;
    bool more = takeWide(from, avail, buffered, out, i, n);
    while (more && i < avail) {
        const void* cr = memchr(from + i, CR, avail - i);
        size_t run = cr ? size_t(static_cast<const char*>(cr) - from) - i : avail - i;
        memcpy(out + n, from + i, run);
        n += run;
        i += run;
        more = cr && takeCr(from, buffered, out, i, n);
    }
    pos_ += i;
    return n;
}

int DosFile::ungetc(int c) {
    if (c < 0 || writing_ || pushback_ >= 0) return -1;
    pushback_ = c & 0xFF;
    eof_ = false;
    return pushback_;
}

int DosFile::putRaw(char c) {
    // A full buffer is written only when another byte needs room.
    if (len_ == size_ && flush() != 0) return -1;
    buffer_[len_++] = c;
    return 0;
}

int DosFile::putc(int c) {
    if (!writing_) return -1;
    char byte = static_cast<char>(c);
    if (text_ && byte == LF && putRaw(CR) != 0) return -1;
    if (putRaw(byte) != 0) return -1;
    return c & 0xFF;
}

int DosFile::putBytes(const char* s, size_t size) {
    for (size_t i = 0; i < size; i++)
        if (putc(static_cast<unsigned char>(s[i])) < 0) return -1;
    return 0;
}

int DosFile::flush() {
    if (!writing_ || len_ == 0) return 0;
    ptrdiff_t n = handles_.write(handle_, buffer_, len_, &error_);
    len_ = 0;
    return n < 0 ? -1 : 0;
}

void DosFile::rewind() {
    // Pending bytes must go out before the seek, or they would land at the start of the file.
    flush();
    handles_.seekStart(handle_);
    pos_ = len_ = 0;
    pushback_ = -1;
    eof_ = ended_ = false;
}

int DosFile::setBuffer(char* buffer, size_t size) {
    // A buffer holding unread or unwritten bytes cannot be exchanged. A caller's buffer is used in
    // place, so it must last as long as the stream uses it.
    if (size == 0 || pos_ != len_ || (writing_ && len_ != 0)) return -1;
    if (buffer) {
        buffer_ = buffer;
    } else {
        own_.assign(size, 0);
        buffer_ = own_.data();
    }
    size_ = size;
    pos_ = len_ = 0;
    return 0;
}
