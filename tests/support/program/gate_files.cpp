#include "tests/support/program/gate_files.h"

ConfigFile::ConfigFile()
    : NumberedLines({
          "C:\\BBS",
          "Tolvek Test BBS",
          "0",
          "4",
          "3E8",
          "NOTICE.TXT",
          "Welcome to the door.",
          "0",
          "SESAME",
          "ACCESS.LST",
      }) {}

ConfigFile& ConfigFile::mode(int gateMode) {
    set(GATE_MODE, std::to_string(gateMode));
    return *this;
}

DropFile::DropFile()
    : NumberedLines({
          "COM0:",          // 1 port
          "2400",           // 2 connect rate
          "8",              // 3 data bits
          "1",              // 4 node
          "N",              // 5 port rate: the connect rate
          "Y",              // 6 screen
          "N",              // 7 printer
          "N",              // 8 page bell
          "N",              // 9 caller alarm
          "JOHN SMITH",     // 10 user name
          "ANYTOWN, USA",   // 11 location
          "555-123-4567",   // 12 home phone
          "555-765-4321",   // 13 business phone
          "SECRET",         // 14 password
          "110",            // 15 security level
          "42",             // 16 times on
          "12/01/26",       // 17 last call
          "3600",           // 18 seconds left
          "60",             // 19 minutes left
          "GR",             // 20 graphics
          "23",             // 21 page length
          "N",              // 22 expert mode
          "1,2,3",          // 23 conferences
          "1",              // 24 conference
          "12/31/99",       // 25 expiration
          "17",             // 26 record number
          "Z",              // 27 protocol
          "5",              // 28 uploads
          "12",             // 29 downloads
          "100",            // 30 K today
          "1000",           // 31 K limit
          "01/01/70",       // 32 birth date
          "C:\\BBS\\MAIN",  // 33 main directory
          "C:\\BBS\\GEN",   // 34 GEN directory
          "SYSOP NAME",     // 35 operator
          "JOHNNY",         // 36 alias
          "00:30",          // 37 event time
          "Y",              // 38 error correcting
          "Y",              // 39
          "Y",              // 40 record locking
          "7",              // 41 default colour
          "0",              // 42 time credit
          "12/20/26",       // 43 last new-files scan
          "09:00",          // 44
          "08:00",          // 45
          "10",             // 46 daily file limit
          "2",              // 47 files today
          "500",            // 48 K up
          "900",            // 49 K down
          "a comment",      // 50
          "3",              // 51 doors opened
          "4",              // 52 messages left
      }) {}

DropFile& DropFile::remote(int com, int rate) {
    set(PORT, "COM" + std::to_string(com) + ":");
    set(CONNECT_RATE, std::to_string(rate));
    return *this;
}

DropFile& DropFile::local() {
    set(PORT, "COM0:");
    return *this;
}

DropFile& DropFile::ansi(bool on) {
    set(GRAPHICS, on ? "GR" : "NG");
    return *this;
}
