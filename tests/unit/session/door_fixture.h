// A door session set up by hand inside a run: the caller's record, the video hook on 10h,
// the clock started, the main status page drawn. No drop file and no serial port.
#ifndef TOLVEK_TESTS_UNIT_SESSION_DOOR_FIXTURE_H
#define TOLVEK_TESTS_UNIT_SESSION_DOOR_FIXTURE_H

#include <string.h>

#include <string>

#include "platform/pc.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/status_lines.h"

struct DoorCaller {
    bool local = true;
    int16_t minutesLeft = 60;
    int16_t pageLength = 23;
    bool ansi = false;
};

inline void fillCallerRecord(const DoorCaller& c) {
    SessionInfo.nodeNumber = 3;
    SessionInfo.connectRate = 2400;
    strcpy(SessionInfo.userName, "JOHN SMITH");
    strcpy(SessionInfo.loginTime, "09:15");
    strcpy(SessionInfo.lastCallDate, "12/20/26");
    SessionInfo.timesOn = 42;
    SessionInfo.securityLevel = 10;
    SessionInfo.totalUploads = 3;
    SessionInfo.totalDownloads = 7;
    strcpy(SessionInfo.location, "SPRINGFIELD, OR");
    strcpy(SessionInfo.homePhone, "541-555-0100");
    strcpy(SessionInfo.businessPhone, "541-555-0199");
    strcpy(SessionInfo.password, "SECRET");
    strcpy(SessionInfo.expirationDate, "01/01/27");
    strcpy(SessionInfo.operatorName, "Sysop");
    SessionInfo.minutesLeft = c.minutesLeft;
    localMode = c.local ? 1 : 0;
    ansiMode = c.ansi ? 1 : 0;
    pageLength = c.pageLength;
}

inline void installVideoHook() {
    savedVideoVector = pcGetVector(0x10);
    pcSetVector(0x10, pcMakeHandler(videoHook));
}

// What session start does for the screen and the clocks, without the drop file or port.
inline void startDoor(const DoorCaller& c = DoorCaller()) {
    fillCallerRecord(c);
    sessionStart = dosTime();
    lastActivity = sessionStart;
    installVideoHook();
    drawStatus(STATUS_PAGE_MAIN);
}

inline std::string padded(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

#endif
