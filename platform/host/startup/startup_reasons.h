// The sysop's reasons for a start-up error. The program's own notice on its screen says
// what failed in its words ("Could Not Read DOOR.SYS", "Cannot Open Communications Port!");
// the PC knows more: the host file behind the DOS name and the errno, a host path given
// where a DOS path belongs, a drop file that is empty, a COM port the program looked for
// that no setting wires. Start-up prints these lines on standard error (and adds them to a
// dump: file) when the program ends with errorlevel 1.
#ifndef TOLVEK_HOST_STARTUP_REASONS_H
#define TOLVEK_HOST_STARTUP_REASONS_H

#include <string>
#include <vector>

class Machine;

// `screen` is the local screen's text; `configName` the configuration file the program was
// given (its first argument, or TOLVEK.CNF).
std::vector<std::string> startupFailureReasons(Machine& pc, const std::string& screen,
                                               const std::string& configName);

#endif
