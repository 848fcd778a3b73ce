// The terminal the tty console draws on. Standard input and output come first, when both
// are the same terminal: that is how curses programs find their terminal, and it works for
// a user who reached it through su or sudo -u, to whom the device itself (owned by the
// user who logged in) is closed. Otherwise the controlling terminal is opened by its path.
// /dev/tty reaches it too, but a descriptor opened through /dev/tty cannot be told apart
// from another terminal, and the console must be able to tell that a caller's line is not
// the same terminal.
#ifndef TOLVEK_HOST_CONTROLLING_TERMINAL_H
#define TOLVEK_HOST_CONTROLLING_TERMINAL_H

#include <string>

// The device path (such as /dev/pts/3), "/dev/tty" when it cannot be named, or "" when the
// process has no controlling terminal.
std::string controllingTerminalPath();

// That terminal opened for reading and writing (never made the controlling terminal anew),
// or -1 with the reason in *error.
int openControllingTerminal(std::string* error);

// Descriptors of their own (close-on-exec) for reading keys and drawing; false and a
// one-line reason when there is no terminal to be had.
struct TerminalDescriptors {
    int in, out;
};
bool openOperatorTerminal(TerminalDescriptors* terminal, std::string* error);

#endif
