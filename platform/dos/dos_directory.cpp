// platform/pc.h drive, directory and command interpreter on the DOS build.
#include <stdio.h>
#include <string.h>

#include "platform/dos/dos_exec.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

namespace {
enum : uint8_t {
    DOS_SET_DRIVE = 0x0E,
    DOS_GET_DRIVE = 0x19,
    DOS_CHDIR = 0x3B,
    DOS_GET_CWD = 0x47,
    DOS_EXEC = 0x4B,
    DOS_CHILD_CODE = 0x4D,
};
enum { DIRECTORY_BYTES = 64, PATH_BYTES = 80, TAIL_BYTES = 128 };

// The EXEC parameter block (function 4B00h): environment, command tail and two FCBs.
struct __attribute__((packed)) ExecBlock {
    uint16_t environment;  // 0: the parent's
    uint16_t tailOffset, tailSegment;
    uint16_t fcb1Offset, fcb1Segment;
    uint16_t fcb2Offset, fcb2Segment;
};

// COMSPEC from the environment block whose segment the PSP holds at 2Ch.
bool findComspec(char* out, int size) {
    // The PSP word is a segment, not a near pointer, so the whole search reads the environment
    // with far peeks from offset 0.
    uint16_t env = farPeekWord(programSegment(), PSP_ENVIRONMENT);
    const char name[] = "COMSPEC=";
    uint16_t at = 0;
    // The environment is a run of zero-terminated strings closed by an empty one. Since at always
    // stands at the start of a string, a zero there means the end.
    while (farPeek(env, at) != 0 && at < 0x7FFF) {
        int i = 0;
        while (name[i] && farPeek(env, (uint16_t)(at + i)) == (uint8_t)name[i]) i++;
        uint16_t next = at;
        while (farPeek(env, next) != 0) next++;
        // The name matched only if i reached its terminator. For COMSPEC=C:\COMMAND.COM, i is 8
        // and the value runs from at + 8 up to next. A value too long for out is cut, and an empty
        // one counts as not found.
        if (name[i] == '\0') {
            int n = 0;
            for (uint16_t p = (uint16_t)(at + i); p < next && n < size - 1; p++)
                out[n++] = (char)farPeek(env, p);
            out[n] = '\0';
            return n > 0;
        }
        at = (uint16_t)(next + 1);
    }
    return false;
}

// Both FCB pointers of the parameter block lead here, so a child finds two empty FCBs whatever its
// arguments are.
uint8_t blankFcb[16];
}  // namespace

int dosGetDrive(void) {
    REGS r = {};
    r.h.ah = DOS_GET_DRIVE;
    dosCall(&r);
    return r.h.al;
}

void dosSetDrive(int drive) {
    REGS r = {};
    r.h.ah = DOS_SET_DRIVE;
    r.h.dl = (uint8_t)drive;
    dosCall(&r);
}

int dosGetCwd(char* buf, int size) {
    char directory[DIRECTORY_BYTES];
    REGS r = {};
    r.h.ah = DOS_GET_CWD;
    r.h.dl = 0;  // the current drive
    r.x.si = (uint16_t)(uintptr_t)directory;
    dosCall(&r);
    if (r.x.cflag) return -1;
    int length = (int)strnlen(directory, sizeof directory - 1);
    // DOS gives the directory without drive or leading backslash, so three characters and the
    // terminator are added: BBS\DOORS, 9 long, needs 13 bytes. In the root the directory is empty
    // and the result is like C:\.
    if (size < length + 4) return -1;
    buf[0] = (char)('A' + dosGetDrive());
    buf[1] = ':';
    buf[2] = '\\';
    memcpy(buf + 3, directory, (size_t)length);
    buf[3 + length] = '\0';
    return 0;
}

int dosChdir(const char* path) {
    REGS r = {};
    r.h.ah = DOS_CHDIR;
    r.x.dx = (uint16_t)(uintptr_t)path;
    dosCall(&r);
    return r.x.cflag ? r.x.ax : 0;
}

int dosExec(const char* program, const char* arguments) {
    static char path[PATH_BYTES];
    static char tail[TAIL_BYTES];
    static ExecBlock block;
    size_t pathLength = strnlen(program, PATH_BYTES);
    // A path that does not fit is refused, because a cut one could name another program. Arguments
    // that are too long are cut instead.
    if (pathLength == PATH_BYTES) return -1;
    memcpy(path, program, pathLength + 1);
    // The tail is a count byte, the text and a carriage return that is not counted: 1 + 126 + 1
    // fills the 128 bytes. For " /C DIR" the count is 7 and the return lands at index 8.
    int n = (int)strnlen(arguments, TAIL_BYTES - 2);
    memcpy(tail + 1, arguments, (size_t)n);
    tail[0] = (char)n;
    tail[1 + n] = '\r';
    uint16_t cs = programSegment();
    block = ExecBlock{0,  (uint16_t)(uintptr_t)tail,     cs, (uint16_t)(uintptr_t)blankFcb,
                      cs, (uint16_t)(uintptr_t)blankFcb, cs};
    REGS r = {};
    r.h.ah = DOS_EXEC;
    r.h.al = 0;  // load and run
    r.x.dx = (uint16_t)(uintptr_t)path;
    r.x.bx = (uint16_t)(uintptr_t)&block;
    dosCall(&r);  // ES is the program's segment
    if (r.x.cflag) return -1;
    // DOS hands out a child's exit code once, so it is fetched right after EXEC. AL holds the
    // code; AH, the way the child ended, is dropped.
    REGS code = {};
    code.h.ah = DOS_CHILD_CODE;
    dosCall(&code);
    return code.h.al;
}

// COMSPEC /C line; the line "COMMAND" alone runs the interpreter for the operator.
int dosSystem(const char* commandLine) {
    char comspec[PATH_BYTES];
    if (!findComspec(comspec, sizeof comspec)) return -1;
    if (strcmp(commandLine, "COMMAND") == 0) return dosExec(comspec, "");
    char arguments[TAIL_BYTES];
    snprintf(arguments, sizeof arguments, " /C %s", commandLine);
    return dosExec(comspec, arguments);
}
