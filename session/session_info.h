// The caller's facts from the drop file, filled once at session start.
#ifndef TOLVEK_SESSION_SESSION_INFO_H
#define TOLVEK_SESSION_SESSION_INFO_H

#include <stdint.h>

struct SessionInfoRecord {
    int16_t comIndex;
    int16_t connectRate;
    int16_t callerDataBits;
    int16_t nodeNumber;
    uint16_t portRate;
    int16_t screenOn, printerOn, pageBell, callerAlarm;
    char userName[32 + 1];
    char firstName[25 + 1];
    char lastName[24 + 1];
    char location[30 + 1];
    char homePhone[15 + 1];
    char businessPhone[97 + 1];
    char password[20 + 1];
    int16_t securityLevel;
    int32_t timesOn;
    char lastCallDate[8 + 1];
    int16_t minutesLeft;
    int16_t expertMode;
    char expirationDate[9 + 1];
    int32_t recordNumber;
    int32_t totalUploads;
    int32_t totalDownloads;
    int32_t dailyDownloadK;
    int32_t dailyDownloadLimitK;
    char birthDate[8 + 1];
    char mainDirectory[49 + 1];
    char genDirectory[49 + 1];
    char operatorName[15 + 1];
    char aliasName[32 + 1];
    char eventTime[11 + 1];
    int16_t defaultColour;  // 14 when the line is absent
    char lastScanDate[11 + 1];
    int16_t dailyFileLimit;
    int16_t filesToday;
    int32_t uploadK;
    int32_t downloadK;
    int32_t doorsOpened;
    int32_t messagesLeft;
    char loginTime[5 + 1];  // hh:mm, set by session start
};
extern SessionInfoRecord SessionInfo;

extern int16_t extendedLines;  // lines 36 to 40 were all read

// Reads DOOR.SYS from GateConfig.dropFileDir: 0 when it was opened, 1 when it cannot be.
int16_t readDropFile(void);

#endif
