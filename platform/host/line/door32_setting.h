// door32:PATH as a COM port's wiring: the line is the one the BBS's DOOR32.SYS at PATH
// names for this call, and the gate's DOOR.SYS is written beside it from its fields, so
// that a configuration whose line 1 names that directory reads this call's caller.
#ifndef TOLVEK_HOST_DOOR32_SETTING_H
#define TOLVEK_HOST_DOOR32_SETTING_H

#include <string>

#include "platform/host/line/com_setting.h"

// For a setting parsed from door32:PATH[,options]: reads the file, writes DOOR.SYS (an
// existing one of that name in any letter case is replaced), and puts the wiring it names in
// the setting: comm type 2 the socket handle of line 2 (fd:N, with the options; `telnet`
// applies to a socket only), 1 the COM port of line 2 (tty:COMn, Windows only), 0 none (a
// local call). False and a message naming the file and the line for a file that cannot be
// read or used; nothing is written then.
bool resolveDoor32Setting(int comNumber, ComSetting* setting, std::string* error);

// The directory part of a host path with its separator ("" for a bare name), as the host
// separates them.
std::string hostDirectoryOf(const std::string& path);

#endif
