// The mode string of a DOS C library stream, read the same way on both PCs: "r" or "w",
// then any of "t" (text, the default), "b" (bytes) and, for writing, "x" (create a new file
// only: DOS function 5Bh).
#ifndef TOLVEK_SHARED_STREAM_MODE_H
#define TOLVEK_SHARED_STREAM_MODE_H

struct StreamMode {
    bool writing = false;
    bool text = true;
    bool createNew = false;
};

inline bool parseStreamMode(const char* mode, StreamMode* out) {
    if (!mode || (mode[0] != 'r' && mode[0] != 'w')) return false;
    *out = StreamMode{};
    out->writing = mode[0] == 'w';
    for (const char* p = mode + 1; *p; p++) {
        if (*p == 't') out->text = true;
        else if (*p == 'b') out->text = false;
        else if (*p == 'x' && out->writing) out->createNew = true;
        else return false;
    }
    return true;
}

#endif
