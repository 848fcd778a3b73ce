// A shell command run to its end and what it printed on standard output (and on standard
// error where the command line sends it there): for the drivers that ask tmux, the terminal
// renderer or the built binary.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_COMMAND_OUTPUT_H
#define TOLVEK_TESTS_SUPPORT_E2E_COMMAND_OUTPUT_H

#include <string>

// The command's output; `exitStatus`, when given, gets its exit status, or -1 when it could
// not be run or ended by a signal.
std::string commandOutput(const std::string& command, int* exitStatus = nullptr);

#endif
