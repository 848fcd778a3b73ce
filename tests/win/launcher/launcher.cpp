// A Windows BBS's node in one program, for the tests under wine: it listens on a loopback
// port, takes one caller, writes a DOOR32.SYS that names the caller's socket and starts the
// door with the socket inherited, as Synchronet, Mystic and WWIV start a socket door; then
// exits with the door's exit code.
//
//   launcher --port N --node DIR [--bbs Synchronet|Mystic|WWIV] [--fd] [--keep-socket]
//            -- PROGRAM [ARGUMENT...]
//
// Synchronet speaks telnet itself and hands the door a raw socket; Mystic and WWIV hand over
// the caller's own telnet socket, so the door speaks telnet on it. The door's COM1 is wired
// by TOLVEK_COM1: door32:DIR\DOOR32.SYS (with ,telnet for Mystic and WWIV), or with --fd the
// socket's handle itself (fd:N), for a door that is given no DOOR32.SYS.
//
// After the start the launcher closes its own copy of the socket, as a BBS that hands the
// call over does, so that the door's hang-up is the line's end (--keep-socket: it keeps it
// open until the door ends, as a BBS that waits on the socket does).
//
// Exit codes of its own, apart from the door's: 250 bad arguments, 251 a Winsock call
// failed, 252 no caller in time, 253 the door could not be started.
#include <winsock2.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "tests/win/launcher/door32_file.h"

namespace {

const int BAD_ARGUMENTS = 250, WINSOCK_FAILED = 251, NO_CALLER = 252, NOT_STARTED = 253;
const int CALLER_WAIT_SECONDS = 60;

struct Options {
    int port = 0;
    std::string nodeDir;
    std::string bbs = "Synchronet";
    bool fdWiring = false;
    bool keepSocket = false;
    std::vector<std::string> door;
};

bool parseOptions(int argc, char** argv, Options* o) {
    int i = 1;
    for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--port" && hasValue) o->port = atoi(argv[++i]);
        else if (a == "--node" && hasValue) o->nodeDir = argv[++i];
        else if (a == "--bbs" && hasValue) o->bbs = argv[++i];
        else if (a == "--fd") o->fdWiring = true;
        else if (a == "--keep-socket") o->keepSocket = true;
        else return false;
    }
    for (i++; i < argc; i++) o->door.push_back(argv[i]);
    bool knownBbs = o->bbs == "Synchronet" || o->bbs == "Mystic" || o->bbs == "WWIV";
    return o->port > 0 && o->port < 65536 && !o->nodeDir.empty() && knownBbs && !o->door.empty();
}

int fail(int code, const char* what) {
    fprintf(stderr, "launcher: %s (error %d)\n", what, WSAGetLastError());
    return code;
}

// One caller on 127.0.0.1:port, or INVALID_SOCKET when none came within the bound.
SOCKET acceptOneCaller(int port) {
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) return INVALID_SOCKET;
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons((u_short)port);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SOCKET caller = INVALID_SOCKET;
    if (bind(listener, (sockaddr*)&at, sizeof at) == 0 && listen(listener, 1) == 0) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener, &ready);
        timeval bound = {CALLER_WAIT_SECONDS, 0};
        if (select(0, &ready, nullptr, nullptr, &bound) == 1)
            caller = accept(listener, nullptr, nullptr);
    }
    closesocket(listener);
    return caller;
}

bool writeFile(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool written = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && written;
}

// A command line that the door's C runtime splits back into the same arguments.
std::string quoted(const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

std::string commandLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& a : arguments) line += (line.empty() ? "" : " ") + quoted(a);
    return line;
}

// What TOLVEK_COM1 says: the DOOR32.SYS, or the handle itself.
std::string comWiring(const Options& o, const std::string& handle, const std::string& door32) {
    std::string wiring = o.fdWiring ? "fd:" + handle : "door32:" + door32;
    return o.bbs == "Synchronet" ? wiring : wiring + ",telnet";
}

Door32Fields fieldsOf(const std::string& bbs) {
    Door32Fields f;
    f.bbsId = bbs;
    return f;
}

int runDoor(const Options& o, SOCKET caller) {
    std::string handle = std::to_string((unsigned long long)caller);
    std::string door32 = o.nodeDir + "\\DOOR32.SYS";
    if (!o.fdWiring && !writeFile(door32, door32Text(fieldsOf(o.bbs), handle))) {
        fprintf(stderr, "launcher: cannot write %s\n", door32.c_str());
        return NOT_STARTED;
    }
    SetEnvironmentVariableA("TOLVEK_COM1", comWiring(o, handle, door32).c_str());
    SetHandleInformation((HANDLE)caller, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION door = {};
    std::string line = commandLine(o.door);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &door)) {
        fprintf(stderr, "launcher: cannot start %s (error %lu)\n", line.c_str(), GetLastError());
        return NOT_STARTED;
    }
    CloseHandle(door.hThread);
    if (!o.keepSocket) closesocket(caller);
    WaitForSingleObject(door.hProcess, INFINITE);
    DWORD code = NOT_STARTED;
    GetExitCodeProcess(door.hProcess, &code);
    CloseHandle(door.hProcess);
    if (o.keepSocket) closesocket(caller);
    return (int)code;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: launcher --port N --node DIR [--bbs Synchronet|Mystic|WWIV] [--fd] "
                        "[--keep-socket] -- PROGRAM [ARGUMENT...]\n");
        return BAD_ARGUMENTS;
    }
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return fail(WINSOCK_FAILED, "WSAStartup failed");
    SOCKET caller = acceptOneCaller(options.port);
    if (caller == INVALID_SOCKET) return fail(NO_CALLER, "no caller came");
    int code = runDoor(options, caller);
    WSACleanup();
    return code;
}
