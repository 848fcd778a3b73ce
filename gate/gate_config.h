// The ten-line configuration file, read in two stages around the session start.
#ifndef TOLVEK_GATE_CONFIG_H
#define TOLVEK_GATE_CONFIG_H

#include <stdint.h>

#include "platform/pc.h"

struct GateConfigRecord {
    char dropFileDir[49 + 1];
    char bbsName[58 + 1];
    int16_t pcboardBbs;  // flag
    int16_t comIrq;
    uint16_t comBase;
    char textFile[15 + 1];
    char proceedMessage[79 + 1];
    int16_t gateMode;
    char gatePassword[97 + 1];
    char accessListFile[81 + 1];
    char exemptName[32 + 1];  // no line in the file; "KEEPR"
};
extern GateConfigRecord GateConfig;

// Opens the file in text mode and reads lines 1 to 5; does not return when it cannot be
// opened ("Could Not Read", exit code 1).
DosFile* readConfigHead(const char* path);
// Reads lines 6 to 10 and closes the file.
void readConfigTail(DosFile* file);

#endif
