#include <stdio.h>
#include <string.h>

#include "gate/gate_config.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "util/file_test.h"
#include "util/text_reads.h"

SessionInfoRecord SessionInfo = {.defaultColour = 14};
int16_t extendedLines;

enum {
    FAST_PORT_RATE = 19200,  // line 5 "Y": the BBS runs the port locked at this rate
    PATH_SIZE = 80,
    TOKEN_SIZE = 16,
    PORT_DIGITS_AT = 3,  // "COM1:" names its port in the fourth character on
    PORT_DIGITS = 3,
};

// A field is written only when its read found something, so a file that ends early or a
// number that is not one leaves the fields as they were.
static int readShort(TextReader* r, int16_t* field) {
    int32_t value;
    int result = readDecimal(r, &value);
    if (result == READ_OK) *field = (int16_t)value;
    return result;
}

// A count that means "this many or more": a number beyond the field is its nearest end,
// not the low 16 bits of it (99999 lines a page must not come out as -31073).
static void readSaturatedShort(TextReader* r, int16_t* field) {
    int32_t value;
    if (readDecimalSaturated(r, INT16_MIN, INT16_MAX, &value) == READ_OK) *field = (int16_t)value;
}

static int readLong(TextReader* r, int32_t* field) {
    int32_t value;
    int result = readDecimal(r, &value);
    if (result == READ_OK) *field = value;
    return result;
}

// Y (upper case only) is on, anything else off.
static void readFlag(TextReader* r, int16_t* field) {
    char token[2];
    if (readWord(r, token, 1) == READ_OK) *field = token[0] == 'Y';
}

static void dropToken(TextReader* r) {
    char token[2];
    readWord(r, token, 1);
}

// A line read whose text is stored: without its last character, cut to the field.
static int readTextLine(TextReader* r, char* field, int capacity, int dropLineEnd) {
    char line[LINE_READ_LIMIT + 1];
    int n = readLine(r, line, LINE_READ_LIMIT);
    if (n == 0) return 0;
    if (dropLineEnd) dropLastChar(line);
    copyCut(field, line, capacity);
    return n;
}

static void readPort(TextReader* r) {
    char token[TOKEN_SIZE];
    if (readWord(r, token, TOKEN_SIZE - 1) != READ_OK) return;
    char digits[PORT_DIGITS + 1] = "";
    if (strlen(token) > PORT_DIGITS_AT) copyCut(digits, token + PORT_DIGITS_AT, PORT_DIGITS);
    int32_t port = decimalPrefix(digits);
    localMode = port == 0;
    SessionInfo.comIndex = (int16_t)(port == 0 ? 0 : port - 1);
}

static void readPortRate(TextReader* r) {
    char token[TOKEN_SIZE];
    if (readWord(r, token, TOKEN_SIZE - 1) != READ_OK) return;
    if (token[0] == 'N') {
        SessionInfo.portRate = (uint16_t)SessionInfo.connectRate;
    } else if (token[0] == 'Y') {
        SessionInfo.portRate = FAST_PORT_RATE;
    } else {
        SessionInfo.portRate = (uint16_t)decimalPrefix(token);
    }
}

// Copies the word at *s, lower case with a capital initial, cut to the field; moves *s on.
static void takeNameWord(const char** s, char* field, int capacity) {
    const char* p = *s;
    while (*p == ' ' || *p == '\t') p++;
    int n = 0;
    for (; *p != '\0' && *p != ' ' && *p != '\t'; p++) {
        if (n >= capacity) continue;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        field[n++] = c;
    }
    field[n] = '\0';
    if (field[0] >= 'a' && field[0] <= 'z') field[0] = (char)(field[0] - 'a' + 'A');
    *s = p;
}

static void splitUserName(void) {
    const char* rest = SessionInfo.userName;
    takeNameWord(&rest, SessionInfo.firstName, sizeof SessionInfo.firstName - 1);
    takeNameWord(&rest, SessionInfo.lastName, sizeof SessionInfo.lastName - 1);
}

// Lines 1 to 9: the line and the caller's switches.
static void readConnection(TextReader* r) {
    readPort(r);
    readShort(r, &SessionInfo.connectRate);
    readShort(r, &SessionInfo.callerDataBits);
    readShort(r, &SessionInfo.nodeNumber);
    readPortRate(r);
    readFlag(r, &SessionInfo.screenOn);
    readFlag(r, &SessionInfo.printerOn);
    readFlag(r, &SessionInfo.pageBell);
    readFlag(r, &SessionInfo.callerAlarm);
    skipLine(r, LINE_READ_LIMIT);
}

// Lines 10 to 22: who the caller is and how the caller's account stands.
static void readCaller(TextReader* r) {
    if (readTextLine(r, SessionInfo.userName, sizeof SessionInfo.userName - 1, 1)) splitUserName();
    readTextLine(r, SessionInfo.location, sizeof SessionInfo.location - 1, 1);
    readTextLine(r, SessionInfo.homePhone, sizeof SessionInfo.homePhone - 1, 1);
    readTextLine(r, SessionInfo.businessPhone, sizeof SessionInfo.businessPhone - 1, 1);
    readTextLine(r, SessionInfo.password, sizeof SessionInfo.password - 1, 1);
    readShort(r, &SessionInfo.securityLevel);
    readLong(r, &SessionInfo.timesOn);
    readWord(r, SessionInfo.lastCallDate, sizeof SessionInfo.lastCallDate - 1);
    dropToken(r);  // seconds left
    readShort(r, &SessionInfo.minutesLeft);
    char graphics[TOKEN_SIZE];
    if (readWord(r, graphics, TOKEN_SIZE - 1) == READ_OK) ansiMode = strcmp(graphics, "GR") == 0;
    readSaturatedShort(r, &pageLength);
    readFlag(r, &SessionInfo.expertMode);
    skipLine(r, LINE_READ_LIMIT);
}

// Lines 23 to 35: the account's figures, the BBS's directories and its operator.
static void readAccount(TextReader* r) {
    skipWholeLine(r);  // the conferences, however many
    dropToken(r);      // the current conference
    readWord(r, SessionInfo.expirationDate, sizeof SessionInfo.expirationDate - 1);
    readLong(r, &SessionInfo.recordNumber);
    dropToken(r);  // default protocol
    readLong(r, &SessionInfo.totalUploads);
    readLong(r, &SessionInfo.totalDownloads);
    readLong(r, &SessionInfo.dailyDownloadK);
    readLong(r, &SessionInfo.dailyDownloadLimitK);
    skipLine(r, LINE_READ_LIMIT);
    readTextLine(r, SessionInfo.birthDate, sizeof SessionInfo.birthDate - 1, 0);
    readWord(r, SessionInfo.mainDirectory, sizeof SessionInfo.mainDirectory - 1);
    readWord(r, SessionInfo.genDirectory, sizeof SessionInfo.genDirectory - 1);
    readWord(r, SessionInfo.operatorName, sizeof SessionInfo.operatorName - 1);
    skipLine(r, LINE_READ_LIMIT);  // the rest of the operator's name
}

// Lines 36 to 42; 0 when the file ended at one of them.
static int readExtendedHead(TextReader* r) {
    if (!readTextLine(r, SessionInfo.aliasName, sizeof SessionInfo.aliasName - 1, 1)) return 0;
    if (!readTextLine(r, SessionInfo.eventTime, sizeof SessionInfo.eventTime - 1, 0)) return 0;
    if (!skipLine(r, LINE_READ_LIMIT)) return 0;  // error-correcting connection
    if (!skipLine(r, LINE_READ_LIMIT)) return 0;
    char locking[LINE_READ_LIMIT + 1];
    if (!readLine(r, locking, LINE_READ_LIMIT)) return 0;
    if (locking[0] == 'N') SessionInfo.nodeNumber = 0;  // the BBS does no record locking
    extendedLines = 1;
    if (readShort(r, &SessionInfo.defaultColour) == READ_END) return 0;
    if (readShort(r, &timeAdjust) == READ_END) return 0;
    skipLine(r, LINE_READ_LIMIT);
    return 1;
}

// Lines 43 to 52, each stopping at the end of the file but the last.
static void readExtendedTail(TextReader* r) {
    if (!readTextLine(r, SessionInfo.lastScanDate, sizeof SessionInfo.lastScanDate - 1, 0)) return;
    if (!skipLine(r, LINE_READ_LIMIT)) return;
    if (!skipLine(r, LINE_READ_LIMIT)) return;
    if (readShort(r, &SessionInfo.dailyFileLimit) == READ_END) return;
    if (readShort(r, &SessionInfo.filesToday) == READ_END) return;
    if (readLong(r, &SessionInfo.uploadK) == READ_END) return;
    if (readLong(r, &SessionInfo.downloadK) == READ_END) return;
    skipLine(r, LINE_READ_LIMIT);
    if (!skipLine(r, LINE_READ_LIMIT)) return;  // comment
    if (readLong(r, &SessionInfo.doorsOpened) == READ_END) return;
    readLong(r, &SessionInfo.messagesLeft);
}

// Without line 40 the marker file tells whether the BBS locks records; PCBoard always does.
static void checkRecordLocking(void) {
    if (extendedLines || GateConfig.pcboardBbs) return;
    char path[PATH_SIZE];
    snprintf(path, sizeof path, "%s\\DUMMYLOK.DAT", SessionInfo.mainDirectory);
    if (fileMissing(path)) SessionInfo.nodeNumber = 0;
}

int16_t readDropFile(void) {
    SessionInfo.userName[0] = '\0';
    SessionInfo.location[0] = '\0';
    SessionInfo.password[0] = '\0';
    SessionInfo.aliasName[0] = '\0';
    char path[PATH_SIZE];
    snprintf(path, sizeof path, "%s\\DOOR.SYS", GateConfig.dropFileDir);
    DosFile* file = dosFopen(path, "r");
    if (file == NULL) return 1;
    TextReader reader;
    readerOpen(&reader, file);
    readConnection(&reader);
    readCaller(&reader);
    readAccount(&reader);
    if (readExtendedHead(&reader)) readExtendedTail(&reader);
    dosFclose(file);
    checkRecordLocking();
    return 0;
}
