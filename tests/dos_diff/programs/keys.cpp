// KEYS.COM SCRIPT PROGRAM [ARGUMENTS]: plays a key script to PROGRAM through int 16h, as an
// operator at the keyboard would, and ends with PROGRAM's exit code as its own errorlevel.
//
// The script is pairs of bytes: character, scan code. A pair with scan code FFh is a pause:
// the next key is ready only after that many timer ticks. A pair with scan code FEh is a
// wait for text: the next key is ready only once the screen shows the that many bytes
// after the pair (the operator types at a prompt, not before it: the program drops keys
// typed while a text file scrolls). A key is handed out by int 16h
// function 00h (read) and shown by 01h (status); keys the script does not hold come from the
// BIOS as before.
#include <string.h>

#include "platform/dos/dos_exec.h"
#include "platform/dos/program_main.h"
#include "platform/dos/real_mode.h"
#include "platform/pc.h"
#include "tests/dos_diff/programs/screen_file.h"
#include "tests/dos_diff/programs/command_tail.h"

namespace {
enum : uint8_t {
    KEYBOARD_INT = 0x16,
    READ = 0x00,
    STATUS = 0x01,
    EXT_READ = 0x10,
    EXT_STATUS = 0x11
};
enum : uint8_t { PAUSE = 0xFF, WAIT_FOR_TEXT = 0xFE, TICKS_LOW = 0x6C };
enum : uint16_t { TEXT_SEGMENT = 0xB800, SCREEN_CELLS = 80 * 25 };
enum { SCRIPT_BYTES = 4096 };

uint8_t script[SCRIPT_BYTES];
int scriptLength, next;
FarPtr biosKeyboard;
uint16_t readyAt;
bool pausing;

uint16_t ticks() { return (uint16_t)(pcPeekBda(TICKS_LOW) | pcPeekBda(TICKS_LOW + 1) << 8); }

bool screenShows(const uint8_t* text, int length) {
    for (uint16_t cell = 0; cell + length <= SCREEN_CELLS; cell++) {
        int i = 0;
        while (i < length && farPeek(TEXT_SEGMENT, (uint16_t)((cell + i) * 2)) == text[i]) i++;
        if (i == length) return true;
    }
    return false;
}

// Takes the pauses and waits in front of the next key; true when a key is ready now.
bool keyReady() {
    for (;;) {
        if (pausing) {
            if ((int16_t)(ticks() - readyAt) < 0) return false;
            pausing = false;
        }
        if (next + 1 >= scriptLength) return false;
        uint8_t kind = script[next + 1];
        if (kind == PAUSE) {
            readyAt = (uint16_t)(ticks() + script[next]);
            pausing = true;
            next += 2;
        } else if (kind == WAIT_FOR_TEXT) {
            int length = script[next];
            if (!screenShows(script + next + 2, length)) return false;
            next += 2 + length;
        } else {
            return true;
        }
    }
}

bool scriptLeft() { return next + 1 < scriptLength; }

void keyboardHook(union REGS* r) {
    uint8_t function = r->h.ah;
    bool read = function == READ || function == EXT_READ;
    bool status = function == STATUS || function == EXT_STATUS;
    if (read) {
        while (!keyReady() && scriptLeft()) pcEnable();  // a pause runs out
        if (keyReady()) {
            r->h.al = script[next];
            r->h.ah = script[next + 1];
            next += 2;
            return;
        }
    } else if (status && keyReady()) {
        r->h.al = script[next];
        r->h.ah = script[next + 1];
        r->x.flags &= (uint16_t)~FLAG_ZERO;
        return;
    } else if (status && scriptLeft()) {
        r->x.flags |= FLAG_ZERO;  // a pause or a wait: nothing yet, and the BIOS is not asked
        return;
    }
    // The script has run out while the program still waits for keys: what it shows now is
    // kept, since nothing will end it but the bound on the run.
    static bool shown;
    if (!shown) {
        shown = true;
        writeScreenFile("WAITING.TXT");
        writeAttributeFile("WAITCOLR.TXT");
    }
    pcChain(biosKeyboard, r);
}

bool loadScript(const char* path) {
    DosFile* f = dosFopen(path, "rb");
    if (!f) return false;
    int c;
    while (scriptLength < SCRIPT_BYTES && (c = dosFgetc(f)) >= 0)
        script[scriptLength++] = (uint8_t)c;
    dosFclose(f);
    return true;
}

void fail(const char* why) {
    dosDirectOutString("KEYS: ");
    dosDirectOutString(why);
    dosDirectOutString("\r\n");
    dosExit(255);
}
}  // namespace

void dosProgramMain(int argc, char** argv) {
    if (argc < 3) fail("usage: KEYS SCRIPT PROGRAM [ARGUMENTS]");
    if (!loadScript(argv[1])) fail("cannot read the script");
    char arguments[120];
    joinArguments(argc, argv, 3, arguments, sizeof arguments);
    biosKeyboard = pcGetVector(KEYBOARD_INT);
    pcSetVector(KEYBOARD_INT, pcMakeHandler(keyboardHook));
    int code = dosExec(argv[2], arguments);
    pcSetVector(KEYBOARD_INT, biosKeyboard);
    if (code < 0) fail("cannot run the program");
    dosExit(code);
}
