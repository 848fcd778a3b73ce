/*
 * Plays one socket-door call on either build and gathers the result in a CallOutcome. Under wine
 * the launcher listens, writes any DOOR32.SYS and starts the door; for the Linux build the test
 * process does that work itself and hands GateProcess the accepted socket. Both ways start from
 * preparedOutcome, play the same caller steps, and wait for the exit before they collect the
 * received text and the screen.
 */
#include "tests/win/socket_door_call.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/e2e/gate_process.h"
#include "tests/support/e2e/loopback_ports.h"
#include "tests/win/launcher/door32_file.h"
#include "tests/win/wine_run.h"

namespace {

// Guards against a run that never ends, not timing checks; a start under wine beside a busy
// suite may take seconds.
const double RUN_BOUND_SECONDS = 90;
const double START_BOUND_SECONDS = 60;
const char DROP_DIR[] = "BBS";
const int SOCKET_DESCRIPTOR = 3;  // where GateProcess hands the Linux build its socket

Door32Fields fieldsOf(Bbs bbs) {
    Door32Fields fields;
    fields.bbsId = bbsName(bbs);
    return fields;
}

// Only the Linux call needs this, as the launcher adds the same suffix to TOLVEK_COM1 itself.
std::string telnetOption(Bbs bbs) { return speaksTelnet(bbs) ? ",telnet" : ""; }

// The caller connected to a loopback listener of the test's own, and the gate's end of it.
int acceptCaller(Caller& caller) {
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the kernel picks a free one; getsockname then puts it into at for the
    // caller to connect to.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    int gateEnd = -1;
    // One thread can connect first and accept afterwards, because the kernel completes the
    // connection in the listen backlog. If a step fails, gateEnd stays -1.
    if (bind(listener, (sockaddr*)&at, sizeof at) == 0 && listen(listener, 1) == 0 &&
        getsockname(listener, (sockaddr*)&at, &size) == 0 && caller.connectTo(ntohs(at.sin_port)))
        gateEnd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    close(listener);
    return gateEnd;
}

}  // namespace

const char* bbsName(Bbs bbs) {
    switch (bbs) {
    case Bbs::Synchronet: return "Synchronet";
    case Bbs::Mystic: return "Mystic";
    case Bbs::Wwiv: return "WWIV";
    }
    return "";
}

bool speaksTelnet(Bbs bbs) { return bbs != Bbs::Synchronet; }

std::string windowsCallsMissing() {
    return windowsProgramsMissing({TOLVEK_WIN_LAUNCHER, TOLVEK_WINDOWS_BINARY});
}

CallOutcome callOnWindows(const SocketDoorCall& call) {
    CallOutcome outcome = preparedOutcome(call.setup);
    uint16_t port = freeLoopbackPort();
    std::vector<std::string> arguments{"--port", std::to_string(port),
                                       "--node", windowsPath(outcome.drive + "/" + DROP_DIR),
                                       "--bbs",  bbsName(call.bbs)};
    if (call.handover == Handover::Fd) arguments.push_back("--fd");
    arguments.insert(arguments.end(), {"--", windowsPath(TOLVEK_WINDOWS_BINARY), "TOLVEK.CNF"});
    WineProcess node(TOLVEK_WIN_LAUNCHER, arguments, outcome.drive,
                     {{"TOLVEK_DRIVE_C", windowsPath(outcome.drive)},
                      {"TOLVEK_CONSOLE", "dump:" + windowsPath(outcome.drive + "/SCREEN.TXT")}});
    Caller caller(speaksTelnet(call.bbs));
    // Without a connection the steps are skipped, but the exit code and files are still collected.
    if (waitForLoopbackListener(port, START_BOUND_SECONDS) && caller.connectTo(port))
        playCaller(caller, call.caller);
    outcome.exitCode = node.waitExit(RUN_BOUND_SECONDS);
    outcome.received = caller.received();
    outcome.screen = screenRows(outcome.file("SCREEN.TXT"), false);
    return outcome;
}

CallOutcome callOnLinux(const SocketDoorCall& call) {
    CallOutcome outcome = preparedOutcome(call.setup);
    Caller caller(speaksTelnet(call.bbs));
    int gateEnd = acceptCaller(caller);
    std::string wiring = "fd:" + std::to_string(SOCKET_DESCRIPTOR);
    if (call.handover == Handover::Door32) {
        std::string door32 = std::string(DROP_DIR) + "/DOOR32.SYS";
        outcome.keep->write(door32,
                            door32Text(fieldsOf(call.bbs), std::to_string(SOCKET_DESCRIPTOR)));
        wiring = "door32:" + outcome.drive + "/" + door32;
    }
    GateProcess gate(*outcome.keep, {{"TOLVEK_COM1", wiring + telnetOption(call.bbs)}}, -1,
                     gateEnd);
    // Closed only once the gate has been given the socket; a copy kept open here would hold the
    // line up after the gate hangs up.
    if (gateEnd >= 0) close(gateEnd);
    playCaller(caller, call.caller);
    outcome.exitCode = gate.waitExit(RUN_BOUND_SECONDS);
    outcome.received = caller.received();
    outcome.screen = screenRows(gate.localScreen(), false);
    return outcome;
}
