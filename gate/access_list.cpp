// The access list: one admitted user name to a line, compared whole, case aside.
//
// A missing list is created holding the single line 9999, and only when no file of that
// name exists: the file test reports "missing" for sharing violations, a full handle table
// or a list another node is creating at that moment, and emptying a sysop's list on any of
// those would lose it.
#include "gate/access_list.h"

#include <string.h>

#include "gate/gate_config.h"
#include "platform/pc.h"
#include "session/session_info.h"
#include "term/output.h"
#include "util/file_test.h"
#include "util/text_compare.h"

enum { LIST_PIECE = 98 };       // a line is read in pieces of at most this many characters
enum { LIST_END_MARK = '\t' };  // a line beginning with a TAB ends the list

enum CreateResult { LIST_CREATED, LIST_NOT_CREATED, LIST_ALREADY_THERE };

static void localRefusal(const char* notice) {
    localText(COLOUR_RED);  // the operator's screen, whatever the caller's graphics
    localText(notice);
}

enum {
    NAME_SIZE = sizeof GateConfig.accessListFile,
    TEMP_NAME_LENGTH = 12,  // "TVL" + five digits + ".TMP"
};

static int endsDirectory(char c) { return c == '\\' || c == '/' || c == ':'; }

// The new list is written under this node's own name in the list's directory first: a
// node killed while writing leaves only that file (its next try writes over it), and two
// nodes creating the list at once never write into one file. 0 when the name does not fit.
static int tempNameBeside(const char* path, char* temp) {
    size_t dirLength = strlen(path);
    while (dirLength > 0 && !endsDirectory(path[dirLength - 1])) dirLength--;
    if (dirLength + TEMP_NAME_LENGTH + 1 > NAME_SIZE) return 0;
    memcpy(temp, path, dirLength);
    char* name = temp + dirLength;
    memcpy(name, "TVL00000.TMP", TEMP_NAME_LENGTH + 1);
    uint16_t node = (uint16_t)SessionInfo.nodeNumber;
    for (int digit = 7; digit >= 3; digit--, node /= 10) name[digit] = (char)('0' + node % 10);
    return 1;
}

// The whole list, its one line written and closed, is given the list's name only if no
// file has that name by then: the name never stands for a list half made, and a list a
// sysop wrote meanwhile is never touched. Whatever fails, the temporary file goes again.
static CreateResult createList(const char* path) {
    char temp[NAME_SIZE];
    if (!tempNameBeside(path, temp)) return LIST_NOT_CREATED;
    DosFile* f = dosFopen(temp, "wt");
    if (!f) return LIST_NOT_CREATED;
    int written = dosFputs("9999\n", f);
    if (dosFclose(f) != 0 || written != 0) {
        dosRemove(temp);
        return LIST_NOT_CREATED;
    }
    int err = dosRename(temp, path);
    if (err == DOS_OK) return LIST_CREATED;
    dosRemove(temp);
    return err == DOS_ERR_ACCESS_DENIED ? LIST_ALREADY_THERE : LIST_NOT_CREATED;
}

enum { LIST_BLOCK = 4096 };  // the list is read this much at a time

// A piece as dosFgets hands it over, compared as the text it would then hold: up to a NUL
// byte, and without its line feed. Only a line feed goes: a last line without one (as an
// editor may leave it) keeps every character, so that "JOHN DOES" there neither refuses
// JOHN DOES nor admits JOHN DOE. A piece cut from a longer line is longer than any name.
static int pieceMatches(const char* piece, size_t size, const char* name, size_t nameSize,
                        int mayHoldNul) {
    const char* nul = mayHoldNul ? (const char*)memchr(piece, '\0', size) : nullptr;
    if (nul) size = (size_t)(nul - piece);
    else if (piece[size - 1] == '\n') size--;
    return size == nameSize && sameBytesIgnoringCase(piece, name, size);
}

// The list is read in blocks and cut into the pieces that reading it with dosFgets, a piece
// of at most LIST_PIECE characters at a time, would give; a piece that a block's end cuts
// is carried into the next block.
static int listHolds(DosFile* f, const char* name) {
    static char block[LIST_BLOCK];
    char carried[LIST_PIECE];
    size_t have = 0;  // bytes of a piece begun in the last block
    size_t nameSize = strlen(name);
    size_t got;
    while ((got = dosFread(block, 1, sizeof block, f)) > 0) {
        int blockHoldsNul = memchr(block, '\0', got) != nullptr;
        const char* at = block;
        const char* end = block + got;
        while (at < end) {
            size_t room = LIST_PIECE - have;
            size_t span = room < (size_t)(end - at) ? room : (size_t)(end - at);
            const char* lineFeed = (const char*)memchr(at, '\n', span);
            if (!lineFeed && span < room) {  // the piece goes on in the next block
                memcpy(carried + have, at, span);
                have += span;
                break;
            }
            size_t size = lineFeed ? (size_t)(lineFeed + 1 - at) : span;
            const char* piece = at;
            at += size;
            if (have > 0) {
                memcpy(carried + have, piece, size);
                piece = carried;
                size += have;
                have = 0;
            }
            if (piece[0] == LIST_END_MARK) return 0;
            if (pieceMatches(piece, size, name, nameSize, blockHoldsNul || piece == carried))
                return 1;
        }
    }
    return have > 0 && carried[0] != LIST_END_MARK &&
           pieceMatches(carried, have, name, nameSize, 1);
}

int checkAccessList(const char* path) {
    if (sameTextIgnoringCase(SessionInfo.userName, GateConfig.exemptName)) return 1;
    if (fileMissing(path)) {
        CreateResult made = createList(path);
        if (made == LIST_NOT_CREATED) localRefusal("\r\nUnable to Create Access File!\r\n");
        if (made != LIST_ALREADY_THERE) return 0;
    }
    DosFile* f = dosFopen(path, "rt");
    if (!f) {
        localRefusal("\r\nUnable to Open Access File!\r\n");
        return 0;
    }
    int admitted = listHolds(f, SessionInfo.userName);
    dosFclose(f);
    return admitted;
}
