// The files a gate run needs, with values of a plausible local call: the configuration
// (TOLVEK.CNF), the caller's DOOR.SYS and the text file shown before the check. Tests change
// single lines and leave the rest as they are.
#ifndef TOLVEK_TESTS_SUPPORT_PROGRAM_GATE_FILES_H
#define TOLVEK_TESTS_SUPPORT_PROGRAM_GATE_FILES_H

#include <string>

#include "tests/support/program/numbered_lines.h"

// TOLVEK.CNF, ten lines: drop-file directory C:\BBS, BBS name "Tolvek Test BBS", PCBoard 0,
// IRQ 4, base 3E8, text file NOTICE.TXT, proceed message "Welcome to the door.", mode 0
// (notice only), password SESAME, access list ACCESS.LST.
class ConfigFile : public NumberedLines {
public:
    ConfigFile();
    enum Line {
        DROP_DIR = 1,
        BBS_NAME,
        PCBOARD,
        COM_IRQ,
        COM_BASE,
        TEXT_FILE,
        PROCEED_MESSAGE,
        GATE_MODE,
        PASSWORD,
        ACCESS_LIST,
    };
    ConfigFile& mode(int gateMode);
};

// DOOR.SYS, 52 lines: a local caller (COM0:) JOHN SMITH at 2400, ANSI graphics (GR), 23
// lines a page, page bell off, record locking on (line 40 Y), no time credit.
class DropFile : public NumberedLines {
public:
    DropFile();
    enum Line {
        PORT = 1,
        CONNECT_RATE = 2,
        NODE = 4,
        PORT_RATE = 5,
        PAGE_BELL = 8,
        USER_NAME = 10,
        GRAPHICS = 20,
        PAGE_LENGTH = 21,
        CONFERENCES = 23,
        MAIN_DIR = 33,
        SYSOP_NAME = 35,
        RECORD_LOCKING = 40,
        TIME_CREDIT = 42,
    };
    // The caller on COMn (1-4) at rate; line 5 N runs the port at the connect rate.
    DropFile& remote(int com, int rate = 2400);
    DropFile& local();
    DropFile& ansi(bool on);
};

#endif
