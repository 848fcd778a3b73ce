// One whole call of a socket door, as a Windows BBS makes it: the caller on a loopback
// socket, a DOOR32.SYS naming that socket in the drop-file directory (C:\BBS), and the
// gate started with the socket inherited and COM1 wired to it. Run on the Windows build
// under wine through the launcher, or on the Linux build with the same DOOR32.SYS fields and
// the socket inherited as a descriptor, so that the two can be compared.
#ifndef TOLVEK_TESTS_WIN_SOCKET_DOOR_CALL_H
#define TOLVEK_TESTS_WIN_SOCKET_DOOR_CALL_H

#include <string>
#include <vector>

#include "tests/support/e2e/call_outcome.h"
#include "tests/support/e2e/caller_steps.h"

// Who hands the call over: Synchronet relays telnet itself and gives the door a raw
// socket; Mystic and WWIV give it the caller's own telnet socket.
enum class Bbs { Synchronet, Mystic, Wwiv };
// How COM1 is named: door32:FILE (the DOOR32.SYS; the gate writes the DOOR.SYS from it),
// or fd:N (the handle itself; the drive's setup writes a DOOR.SYS for COM1).
enum class Handover { Door32, Fd };

struct SocketDoorCall {
    DriveSetup setup;  // TOLVEK.CNF (its drop-file directory C:\BBS) and the text file
    std::vector<CallerStep> caller;
    Bbs bbs = Bbs::Synchronet;
    Handover handover = Handover::Door32;
};

const char* bbsName(Bbs bbs);
bool speaksTelnet(Bbs bbs);

// Empty when the Windows build's calls can run here, else why not.
std::string windowsCallsMissing();

// The call on TOLVEK.EXE under wine, started by the launcher.
CallOutcome callOnWindows(const SocketDoorCall& call);
// The call on the Linux build, the socket inherited as descriptor 3.
CallOutcome callOnLinux(const SocketDoorCall& call);

#endif
