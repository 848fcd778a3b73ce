#include "session/session_lifecycle.h"

#include <stdio.h>
#include <string.h>

#include "gate/exit_codes.h"
#include "gate/gate_config.h"
#include "serial/com_port.h"
#include "serial/transmit.h"
#include "session/bios_video.h"
#include "session/caller_keys.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "term/delays.h"
#include "term/output.h"
#include "util/random.h"

FarPtr savedVideoVector;
FarPtr savedBreakVector;

// Vector 1Bh is given back only once it was saved: an ending from inside openCallerPort
// leaves it alone.
static uint8_t breakVectorSaved;

enum : uint8_t {
    INT_CTRL_BREAK = 0x1B,
    INT_CTRL_C = 0x23,
    FORM_FEED = 12,
};
enum : int16_t { RECEIVE_RING_SIZE = 1200, RETURN_NOTICE_TICKS = 36 };

void clearWindow(void) {
    videoScrollUp(0, ATTR_WINDOW, 0, WINDOW_LAST_ROW);  // a line count of 0 blanks the area
    videoSetCursor(0, 0);
}

void ignoreBreak(union REGS* r) { (void)r; }

void openCallerPort(void) {
    randomSeed();
    resetCallerKeys();
    if (localMode) return;
    if (comOpen(RECEIVE_RING_SIZE, GateConfig.comIrq, (int16_t)GateConfig.comBase) != 0) {
        localText("Cannot Open Communications Port!\r\n");
        endSession(EXIT_ERROR);
    }
    comSetLine(0, 8);  // a rate without a divisor leaves the BBS's settings in place
}

static void takeStartTime(void) {
    sessionStart = dosTime();
    char timeOfDay[9];
    dosTimeOfDay(timeOfDay);
    memcpy(SessionInfo.loginTime, timeOfDay, 5);
    SessionInfo.loginTime[5] = '\0';
}

static void clearCallerScreen(void) {
    if (localMode) return;
    if (ansiMode) {
        // ANSI.SYS homes the cursor on a clear; other ANSI terminals leave it where it was.
        comPutString("\x1b[2J\x1b[H");
    } else {
        comPutByte(FORM_FEED);
    }
}

void startSession(void) {
    clearWindow();
    takeStartTime();
    if (readDropFile() != 0) {
        // Nothing is taken over yet, so this ending does not go through endSession.
        dosPrintf("\n\nCould Not Read %s\n", GateConfig.pcboardBbs ? "PCBOARD.SYS" : "DOOR.SYS");
        dosExit(EXIT_ERROR);
    }
    savedVideoVector = pcGetVector(VIDEO_INT);
    pcSetVector(VIDEO_INT, pcMakeHandler(videoHook));
    openCallerPort();
    savedBreakVector = pcGetVector(INT_CTRL_BREAK);
    breakVectorSaved = 1;
    FarPtr ignore = pcMakeHandler(ignoreBreak);
    pcSetVector(INT_CTRL_C, ignore);
    pcSetVector(INT_CTRL_BREAK, ignore);
    clearCallerScreen();
    drawStatus(STATUS_PAGE_MAIN);
}

// What every ending shares: the vectors back, the port closed with its modem lines left as
// they are (DTR on, so the modem keeps the call for the BBS), the exit. Vector 23h is DOS's
// to restore.
[[noreturn]] static void releaseSession(int code) {
    localText(COLOUR_PLAIN);
    pcSetVector(VIDEO_INT, savedVideoVector);
    if (breakVectorSaved) pcSetVector(INT_CTRL_BREAK, savedBreakVector);
    if (!localMode) comClose();
    dosExit(code);
}

static void showReturnNotice(void) {
    char text[sizeof GateConfig.bbsName + 16];
    sendColour(COLOUR_NORMAL);
    newLines(2);
    snprintf(text, sizeof text, "Returning to %s.", GateConfig.bbsName);
    sendLine(text, 0, 1);
    if (!localMode) delayTicks(RETURN_NOTICE_TICKS);
}

void endSession(int code) {
    sessionEnding = 1;
    if (code != EXIT_PROCEED) showReturnNotice();
    releaseSession(code);
}

// A caller who hung up is not let through: exit code 0. Nothing goes to the line (it is
// gone, and a send would land back here through the carrier check), so there is no notice
// and no wait for it.
void lostCarrier(void) {
    localText(COLOUR_NORMAL);
    localText("\r\n\r\nLost Carrier!\r\n");
    releaseSession(EXIT_DENIED);
}
