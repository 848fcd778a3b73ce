// FILES.COM TRANSCRIPT: the DOS file contract the program relies on, run through platform/pc.h
// and written down one line per check. The same source is built for both PCs (as
// tolvek-file-contract on Linux), so the two transcripts can be held against each other and
// against the contract: text mode, the Ctrl-Z end, DOS error codes, create-new.
#include <stdio.h>
#include <string.h>

#include "platform/dos/program_main.h"
#include "platform/pc.h"

namespace {
// Opened by dosProgramMain before the first check; the note functions write through it without
// testing it.
DosFile* transcript;

void note(const char* check, const char* result) {
    dosFprintf(transcript, "%s: %s\n", check, result);
}

void noteNumber(const char* check, int value) {
    // Sixteen bytes hold the longest 32-bit value, -2147483648, with its terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    note(check, text);
}

// The bytes of a file as printable text: control codes as <nn>.
void noteBytes(const char* check, const char* path, const char* mode) {
    char text[200];
    int n = 0;
    DosFile* f = dosFopen(path, mode);
    if (!f) {
        note(check, "cannot open");
        return;
    }
    int c;
    // Stopping at 194 characters leaves room for one more <nn> and the terminator: from 193 an
    // escape ends at 197. A file cut short here gets no [end] mark, so the mark also shows that
    // the whole file was seen.
    while ((c = dosFgetc(f)) >= 0 && n < (int)sizeof text - 6) {
        if (c < 32 || c > 126) n += snprintf(text + n, sizeof text - n, "<%02x>", (unsigned)c);
        else text[n++] = (char)c;
    }
    text[n] = '\0';
    // The end state has to be asked for while the file is still open.
    int atEnd = dosFeof(f);
    dosFclose(f);
    dosFprintf(transcript, "%s: %s%s\n", check, text, atEnd ? " [end]" : "");
}

// The length is passed because the bytes are data, not a string. They go out one at a time through
// the stream, so the mode decides whether LF becomes CR LF. If the open fails nothing is written,
// and the check that reads the file shows it.
void writeFile(const char* path, const char* mode, const char* bytes, size_t length) {
    DosFile* f = dosFopen(path, mode);
    if (!f) return;
    for (size_t i = 0; i < length; i++) dosFputc((unsigned char)bytes[i], f);
    dosFclose(f);
}

void openFails(const char* check, const char* path, const char* mode) {
    DosFile* f = dosFopen(path, mode);
    if (f) {
        dosFclose(f);
        note(check, "opened");
        return;
    }
    // The error code is fetched before note writes to the transcript, since that is file work too
    // and could replace it.
    noteNumber(check, dosLastError());
}
}  // namespace

void dosProgramMain(int argc, char** argv) {
    if (argc < 2) dosExit(255);
    transcript = dosFopen(argv[1], "w");
    if (!transcript) dosExit(254);

    // TEXT.TXT stays in place for most of the later checks, which count on these eight characters;
    // sizeof - 1 leaves out the terminating null.
    static const char twoLines[] = "one\ntwo\n";
    writeFile("TEXT.TXT", "w", twoLines, sizeof twoLines - 1);
    noteBytes("text write, read as bytes", "TEXT.TXT", "rb");
    noteBytes("text write, read as text", "TEXT.TXT", "r");

    // The literal is split because a hex escape takes every hex digit after it: joined, the 'a'
    // and 'f' of "after" would become part of \x1a. The lone CR before z shows that text mode
    // folds only a CR LF pair.
    static const char withCtrlZ[] = "x\r\ny\rz\x1a"
                                    "after\r\n";
    writeFile("CTRLZ.TXT", "wb", withCtrlZ, sizeof withCtrlZ - 1);
    noteBytes("ctrl-z, read as text", "CTRLZ.TXT", "rt");
    noteBytes("ctrl-z, read as bytes", "CTRLZ.TXT", "rb");

    openFails("missing file", "NOSUCH.TXT", "r");
    openFails("missing directory", "NODIR\\X.TXT", "r");
    openFails("empty name", "", "r");
    openFails("bad mode", "TEXT.TXT", "q");

    // Create-new must refuse an existing file without truncating it, so the bytes are read back
    // right after the refusal.
    openFails("create new over a file", "TEXT.TXT", "wtx");
    noteBytes("  the file is untouched", "TEXT.TXT", "rb");
    DosFile* made = dosFopen("NEW.LST", "wtx");
    note("create new, no file there", made ? "created" : "failed");
    if (made) {
        dosFputs("9999\n", made);
        dosFclose(made);
    }
    noteBytes("  what it holds", "NEW.LST", "rb");

    // The refused rename must leave both files whole, and NEW.LST has to survive it because the
    // next rename moves that same file.
    noteNumber("rename onto a file", dosRename("NEW.LST", "TEXT.TXT"));
    noteBytes("  the file there is untouched", "TEXT.TXT", "rb");
    noteBytes("  the file renamed stays", "NEW.LST", "rb");
    noteNumber("rename to a free name", dosRename("NEW.LST", "MOVED.LST"));
    noteBytes("  the new name holds it", "MOVED.LST", "rb");
    // Opening the old name serves only to get its error code, so no handle is asked for.
    noteNumber("  the old name is gone", dosOpenHandle("NEW.LST", 0x40, nullptr));
    noteNumber("rename a missing file", dosRename("NOSUCH.TXT", "OTHER.TXT"));
    noteNumber("remove a file", dosRemove("MOVED.LST"));
    noteNumber("remove it again", dosRemove("MOVED.LST"));

    int handle = -1;
    noteNumber("handle open, read-only deny-none", dosOpenHandle("TEXT.TXT", 0x40, &handle));
    dosCloseHandle(handle);
    noteNumber("handle open of a missing file", dosOpenHandle("NOSUCH.TXT", 0x40, nullptr));

    DosFile* f = dosFopen("TEXT.TXT", "r");
    // Four bytes hold three characters and the null: the first read gives "one" and leaves the LF,
    // which the second read returns alone.
    char piece[4];
    note("fgets keeps size - 1 bytes", dosFgets(piece, sizeof piece, f) ? piece : "(null)");
    note("fgets takes the rest of the line",
         dosFgets(piece, sizeof piece, f) ? (piece[0] == '\n' ? "<0a>" : piece) : "(null)");
    // The first line is used up by now, so this byte is the 't' of "two", 116, and must come back
    // after the unget.
    int c = dosFgetc(f);
    dosUngetc(c, f);
    noteNumber("ungetc gives the byte back", dosFgetc(f));
    // The end is reported only after a read has run past the last byte, so the file is read until
    // one fails.
    while (dosFgetc(f) >= 0) {
    }
    noteNumber("end of file", dosFeof(f));
    dosRewind(f);
    noteNumber("rewind clears the end", dosFeof(f));
    // 111 is 'o', the first byte of "one".
    noteNumber("  and reads from the start", dosFgetc(f));
    dosFclose(f);

    DosFile* longText = dosFopen("LONG.TXT", "w");
    char line[301];
    memset(line, 'L', 300);
    line[300] = '\0';
    noteNumber("fprintf of 300 characters", dosFprintf(longText, "%s", line));
    dosFclose(longText);

    dosFclose(transcript);
    dosExit(0);
}
