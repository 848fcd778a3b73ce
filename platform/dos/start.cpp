// The C++ start-up of a .COM: static constructors, the command line from the PSP, then
// the program. A program that returns ends as DOS ends it, with errorlevel 0.
#include "platform/dos/program_main.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"

typedef void (*Constructor)(void);
extern "C" Constructor __init_array_start[], __init_array_end[];

namespace {
enum { MAX_ARGS = 16, TAIL_BYTES = 128 };
char tail[TAIL_BYTES];
char programName[] = "";  // DOS 3 keeps the path after the environment; nothing here uses it
char* args[MAX_ARGS + 1];

bool blank(char c) { return c == ' ' || c == '\t'; }

// The command tail: a length byte at 80h, the text after it, ended by CR.
int splitCommandTail() {
    int length = farPeek(programSegment(), PSP_COMMAND_TAIL);
    if (length > TAIL_BYTES - 1) length = TAIL_BYTES - 1;
    for (int i = 0; i < length; i++)
        tail[i] = (char)farPeek(programSegment(), (uint16_t)(PSP_COMMAND_TAIL + 1 + i));
    tail[length] = '\0';
    int argc = 0;
    args[argc++] = programName;
    for (char* p = tail; *p && argc < MAX_ARGS;) {
        while (blank(*p) || *p == '\r') *p++ = '\0';
        if (!*p) break;
        args[argc++] = p;
        while (*p && !blank(*p) && *p != '\r') p++;
    }
    args[argc] = nullptr;
    return argc;
}
}  // namespace

extern "C" [[noreturn]] void dosStart(int memoryShort) {
    if (memoryShort) {
        dosDirectOutString("Not enough memory\r\n");
        dosExit(1);
    }
    for (Constructor* c = __init_array_start; c != __init_array_end; c++) (*c)();
    int argc = splitCommandTail();
    dosProgramMain(argc, args);
    dosExit(0);
}

void dosExit(int code) {
    REGS r = {};
    r.h.ah = 0x4C;
    r.h.al = (uint8_t)code;
    dosCall(&r);
    for (;;) {
    }
}
