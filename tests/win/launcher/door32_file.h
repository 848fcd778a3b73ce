// DOOR32.SYS as a Windows BBS writes it for a socket door: eleven lines, CR LF. Built the
// same way by the launcher (under wine) and by the tests that give the Linux build the same
// file, so that both builds read the same fields.
#ifndef TOLVEK_TESTS_WIN_LAUNCHER_DOOR32_FILE_H
#define TOLVEK_TESTS_WIN_LAUNCHER_DOOR32_FILE_H

#include <string>

struct Door32Fields {
    int commType = 2;                  // 0 local, 1 serial, 2 telnet socket
    std::string bbsId = "Synchronet";  // line 4: the BBS software
    std::string realName = "John Smith";
    std::string alias = "Johnny";
    int securityLevel = 50;
    int minutesLeft = 45;
    int emulation = 1;  // 0 ASCII, 1 ANSI
    int node = 1;
};

// The file's text; line 2 is the handle as the BBS writes it (a socket's value in decimal).
inline std::string door32Text(const Door32Fields& f, const std::string& handle) {
    const std::string lines[] = {
        std::to_string(f.commType),
        handle,
        "38400",  // the connection's rate
        f.bbsId,
        "7",  // the caller's record number
        f.realName,
        f.alias,
        std::to_string(f.securityLevel),
        std::to_string(f.minutesLeft),
        std::to_string(f.emulation),
        std::to_string(f.node),
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

#endif
