// A door session started by the program's own session start inside a run: the caller's
// DOOR.SYS on the machine's disk, a scripted caller on COM1 for a remote call, then
// startSession (the drop file read, the video hook on 10h, the port, the main status page).
#ifndef TOLVEK_TESTS_UNIT_SESSION_DOOR_FIXTURE_H
#define TOLVEK_TESTS_UNIT_SESSION_DOOR_FIXTURE_H

#include <string.h>

#include <string>

#include "gate/gate_config.h"
#include "platform/pc.h"
#include "platform/testing/test_machine.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "tests/support/program/gate_files.h"

struct DoorCaller {
    bool local = true;
    int16_t minutesLeft = 60;
    int16_t pageLength = 23;
    bool ansi = false;
};

// The caller the status pages show: node 3 at 2400, JOHN SMITH of SPRINGFIELD, OR.
inline std::string doorSysOf(const DoorCaller& c) {
    DropFile file;
    if (c.local) {
        file.local();
    } else {
        file.remote(1);
    }
    file.ansi(c.ansi);
    file.set(DropFile::NODE, "3")
        .set(DropFile::USER_NAME, "JOHN SMITH")
        .set(11, "SPRINGFIELD, OR")
        .set(12, "541-555-0100")
        .set(13, "541-555-0199")
        .set(14, "SECRET")
        .set(15, "10")
        .set(16, "42")
        .set(17, "12/20/26")
        .set(18, std::to_string(c.minutesLeft * 60))
        .set(19, std::to_string(c.minutesLeft))
        .set(DropFile::PAGE_LENGTH, std::to_string(c.pageLength))
        .set(25, "01/01/27")
        .set(28, "3")
        .set(29, "7")
        .set(DropFile::SYSOP_NAME, "Sysop");
    return file.text();
}

// Inside tm.run: the caller's files and line, then the real session start. The
// configuration record holds what its first five lines would: the drop file's directory
// and COM1's port.
inline void startDoor(TestMachine& tm, const DoorCaller& c = DoorCaller()) {
    tm.writeFile("BBS/DOOR.SYS", doorSysOf(c));
    if (!c.local) tm.attachLine(1);
    strcpy(GateConfig.dropFileDir, "C:\\BBS");
    GateConfig.pcboardBbs = 0;
    GateConfig.comIrq = 4;
    GateConfig.comBase = 0x3F8;
    startSession();
}

inline std::string padded(const std::string& s, size_t width) {
    return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

#endif
