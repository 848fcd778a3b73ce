// The three status pages on rows 23 and 24, and the once-a-minute clock on the main page.
#include "session/status_lines.h"

#include <stdio.h>
#include <string.h>

#include "session/bios_video.h"
#include "session/session_info.h"
#include "session/shared_state.h"

uint8_t mainPageShown;
// Makes the first updateStatusClock call record the time without drawing, so the 60 seconds run
// from there.
int16_t statusClockFirst = 1;
int32_t statusClockLast;

#define STATUS_GREY "\x1b[0;30;47m"
#define STATUS_BLINK "\x1b[30;47;5m"
#define LOCAL_NORMAL "\x1b[0;1;33m"

enum { STATUS_LINE_SIZE = 256, CLOCK_COLUMN = 74, CLOCK_CHARS = 5, MAX_PASSWORD = 20 };
enum : uint8_t { ASCII_ESC = 0x1B, ARROW_UP = 0x18, ARROW_DOWN = 0x19 };

// The visible shape depends on the adapter, so the video mode is read first; hiding needs no mode.
// The result is 1 either way.
int showCursor(uint8_t on) {
    uint16_t shape = CURSOR_HIDDEN;
    if (on) {
        union REGS mode = {};
        mode.h.ah = VIDEO_GET_MODE;
        pcInt(VIDEO_INT, &mode);
        shape = mode.h.al == VIDEO_MODE_MONO ? CURSOR_MONO : CURSOR_COLOUR;
    }
    union REGS r = {};
    r.h.ah = VIDEO_SET_CURSOR_SHAPE;
    r.x.cx = shape;
    pcInt(VIDEO_INT, &r);
    return 1;
}

// hh:mm of the time of day.
static void clockText(char out[9]) {
    dosTimeOfDay(out);
    out[CLOCK_CHARS] = '\0';
}

// Writes one status line to standard output, cut to the 79 columns that fit on a status
// row: a drop-file field longer than its column (a business phone may hold 97 characters)
// would otherwise wrap past column 79 of row 24 and scroll the whole screen, status rows
// and all. Escape sequences take no columns.
static void putStatusLine(const char* line) {
    int visible = 0;
    int inEscape = 0;
    for (const char* p = line; *p; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == ASCII_ESC) inEscape = 1;
        int takesColumn = !inEscape && c != '\n';
        // Only characters that take a column are dropped, so a line feed or colour change after
        // the cut still goes out.
        if (takesColumn && visible >= LAST_COLUMN) continue;
        if (c == '\n') dosPutchar('\r');  // the line must start row 24 at column 0
        dosPutchar(c);
        if (takesColumn) visible++;
        // The [ after ESC lies in the @ to ~ range too and would end the sequence at once; in
        // ESC[0;30;47m only the m ends it.
        if (inEscape && c >= '@' && c <= '~' && c != '[') inEscape = 0;
    }
}

static void mainPageLines(char* first, char* second, const char* clock) {
    char rate[8];
    // Both forms fill five columns to keep later fields in place; a rate stored as -27136 prints
    // as 38400.
    if (localMode) snprintf(rate, sizeof rate, "%-5s", "Local");
    else  // a rate above 32767 is shown as the unsigned number the BBS meant
        snprintf(rate, sizeof rate, "%5u", (unsigned)(uint16_t)SessionInfo.connectRate);
    // With a five-character log-in time the fields before the clock take 74 columns, so it starts
    // where writeClock later overwrites it. A blinking colon replaces clock[2]; the second
    // STATUS_GREY ends the blinking and leaves its colours on for the second line.
    snprintf(first, STATUS_LINE_SIZE, "%s%2d (%s) %-35s                     %s  %c%c%s%c%s%c%c\n",
             STATUS_GREY, SessionInfo.nodeNumber, rate, SessionInfo.userName, SessionInfo.loginTime,
             clock[0], clock[1], STATUS_BLINK, ':', STATUS_GREY, clock[3], clock[4]);
    snprintf(second, STATUS_LINE_SIZE,
             " %s  TO = %4ld    Level = %3d    U = %4ld    D = %4ld        [End]=Keys",
             SessionInfo.lastCallDate, (long)SessionInfo.timesOn, SessionInfo.securityLevel,
             (long)SessionInfo.totalUploads, (long)SessionInfo.totalDownloads);
}

static void keyHelpLines(char* first, char* second) {
    snprintf(first, STATUS_LINE_SIZE,
             "%s            [F5] = Dos Shell        [F8] = Twit            [F10] = Chat\n",
             STATUS_GREY);
    snprintf(second, STATUS_LINE_SIZE,
             "%s          [Home] = User Info      [CF10] = Answer Page      [%c%c] = Time",
             STATUS_GREY, ARROW_UP, ARROW_DOWN);
}

static void callerInfoLines(char* first, char* second) {
    char masked[MAX_PASSWORD + 1];
    // Only the length shows: eight characters give eight stars. The cap of 20 leaves room for the
    // terminator in masked.
    size_t length = strnlen(SessionInfo.password, MAX_PASSWORD);
    memset(masked, '*', length);
    masked[length] = '\0';
    snprintf(first, STATUS_LINE_SIZE, "%s %-29s   Home : %-13s   Bus : %-13s\n", STATUS_GREY,
             SessionInfo.location, SessionInfo.homePhone, SessionInfo.businessPhone);
    snprintf(second, STATUS_LINE_SIZE, " Pwrd : %-12s     Subscription : %s       Page : %d",
             masked, SessionInfo.expirationDate, pageLength);
}

static void blankStatusRows(void) { videoScrollUp(0, ATTR_STATUS, STATUS_ROW_1, STATUS_ROW_2); }

void drawStatus(int16_t page) {
    char clock[9];
    clockText(clock);
    char first[STATUS_LINE_SIZE], second[STATUS_LINE_SIZE];
    if (page == STATUS_PAGE_KEY_HELP) keyHelpLines(first, second);
    else if (page == STATUS_PAGE_CALLER_INFO) callerInfoLines(first, second);
    else mainPageLines(first, second, clock);

    // From here videoHook passes calls straight through; otherwise moving the cursor to row 23
    // would scroll the window and land on row 22.
    statusBusy = 1;
    uint8_t row, column;
    videoGetCursor(&row, &column);
    showCursor(0);
    blankStatusRows();
    videoSetCursor(STATUS_ROW_1, 0);
    putStatusLine(first);
    putStatusLine(second);
    showCursor(1);
    videoSetCursor(row, column);
    statusBusy = 0;
    // The status text leaves its colours active on the console, so the local colour is set again
    // for whatever prints next.
    dosPrintf("%s", LOCAL_NORMAL);
    mainPageShown = (page == STATUS_PAGE_KEY_HELP || page == STATUS_PAGE_CALLER_INFO) ? 0 : 1;
}

// The BIOS write leaves the cursor in place, so it is moved on after each character. The caller
// must set statusBusy first, since row 23 lies outside the window.
static void writeClock(const char* clock) {
    videoSetCursor(STATUS_ROW_1, CLOCK_COLUMN);
    for (int i = 0; i < CLOCK_CHARS; i++) {
        union REGS r = {};
        r.h.ah = VIDEO_WRITE_CHAR;
        r.h.al = (uint8_t)clock[i];
        r.h.bh = 0;
        r.h.bl = 0;
        r.x.cx = 1;
        pcInt(VIDEO_INT, &r);
        videoSetCursor(STATUS_ROW_1, (uint8_t)(CLOCK_COLUMN + 1 + i));
    }
}

void updateStatusClock(void) {
    int32_t now = dosTime();
    if (statusClockFirst) {
        statusClockLast = now;
        statusClockFirst = 0;
        return;
    }
    // Returns before statusClockLast changes, so an overdue clock is updated on the first call
    // after the main page is back.
    if (!mainPageShown) return;
    int32_t since = (int32_t)((uint32_t)now - (uint32_t)statusClockLast);
    if (since < 60) return;
    // Counting restarts from this call, not from the due time: an update at 75 seconds puts the
    // next at 135 or later.
    statusClockLast = now;
    char clock[9];
    clockText(clock);

    statusBusy = 1;
    uint8_t row, column;
    videoGetCursor(&row, &column);
    showCursor(0);
    writeClock(clock);
    videoSetCursor(row, column);
    showCursor(1);
    statusBusy = 0;
}
