// A door of the smallest kind, for the launcher's own test: it takes the caller's socket
// the way TOLVEK_COM1 names it (door32:FILE, whose line 2 is the handle, or fd:N), sends
// "door: ", the setting, and the DOOR32.SYS's lines 4 and 6, reads one byte and exits with
// its value. The inherited handle is used as it is; where Winsock does not know it (wine knows
// only the sockets a process made itself) it is re-made through WSADuplicateSocket.
//
// Exit codes of its own: 200 no wiring, 201 no socket, 202 the line dropped.
#include <winsock2.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return lines;
    std::string line;
    for (int c; (c = fgetc(f)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += char(c);
        }
    }
    fclose(f);
    return lines;
}

// The handle as a socket this process may call Winsock on.
SOCKET usable(SOCKET inherited) {
    int type = 0, size = sizeof type;
    if (getsockopt(inherited, SOL_SOCKET, SO_TYPE, (char*)&type, &size) == 0) return inherited;
    if (WSAGetLastError() != WSAENOTSOCK) return INVALID_SOCKET;
    WSAPROTOCOL_INFOW info;
    if (WSADuplicateSocketW(inherited, GetCurrentProcessId(), &info) != 0) return INVALID_SOCKET;
    SOCKET own = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0,
                            WSA_FLAG_OVERLAPPED);
    if (own != INVALID_SOCKET) CloseHandle((HANDLE)inherited);
    return own;
}

}  // namespace

int main() {
    const char* wiring = getenv("TOLVEK_COM1");
    if (!wiring) return 200;
    std::string setting = wiring;
    setting = setting.substr(0, setting.find(','));
    std::string handle, greeting = "door: " + std::string(wiring);
    if (setting.rfind("door32:", 0) == 0) {
        std::vector<std::string> lines = linesOf(setting.substr(7));
        if (lines.size() < 11 || lines[0] != "2") return 200;
        handle = lines[1];
        greeting += " | " + lines[3] + ", " + lines[5];
    } else if (setting.rfind("fd:", 0) == 0) {
        handle = setting.substr(3);
    } else {
        return 200;
    }
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = usable((SOCKET)strtoull(handle.c_str(), nullptr, 10));
    if (s == INVALID_SOCKET) return 201;
    greeting += "\r\n";
    send(s, greeting.data(), (int)greeting.size(), 0);
    char byte;
    int got = recv(s, &byte, 1, 0);
    closesocket(s);
    return got == 1 ? (unsigned char)byte : 202;
}
