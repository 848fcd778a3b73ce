// DOOR32.SYS, the drop file of BBSes that hand a door the caller's socket or port handle:
// line 1 the comm type (0 local, 1 serial, 2 telnet socket), line 2 the port's number or
// the socket's handle, line 3 the rate, then the BBS, the user's record, real name, alias,
// security level, minutes left, emulation and node. From it the gate's own DOOR.SYS is
// made: its fields where DOOR32.SYS has them, elsewhere what a BBS writes when it has
// nothing to say, so that no later field moves up a line.
#ifndef TOLVEK_HOST_DOOR32_FILE_H
#define TOLVEK_HOST_DOOR32_FILE_H

#include <stddef.h>

#include <string>
#include <vector>

enum class Door32CommType { Local = 0, Serial = 1, Socket = 2 };

struct Door32Call {
    Door32CommType commType = Door32CommType::Local;
    long handle = 0;                 // Serial: the COM port's number; Socket: the handle
    std::vector<std::string> lines;  // every line, without its line end
};

// A DOOR32.SYS longer than this is no DOOR32.SYS.
const size_t kDoor32MaxBytes = 16384;

// Reads the file's text (CR LF or LF line ends). False with a message naming the line for a
// comm type or a handle that cannot be used; a file that ends after line 2 is read (the
// rest takes neutral values).
bool parseDoor32(const std::string& text, Door32Call* out, std::string* error);

// The DOOR.SYS for the call, 52 lines ending in CR LF. Line 1 names COMn: for the port the
// setting wires (COM0: for a local call); today is mm/dd/yy and now hh:mm.
std::string doorSysForDoor32(const Door32Call& call, int comNumber, const std::string& today,
                             const std::string& now);

#endif
