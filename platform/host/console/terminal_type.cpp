/*
 * Probes terminfo with a throwaway setupterm() call and words the failure message.
 */
#include "platform/host/console/terminal_type.h"

#include <stdlib.h>

#include <curses.h>
#include <term.h>

bool terminalTypeKnown(int fd) {
    int status = 0;
    // With a status pointer setupterm() returns on failure; with null it would print a message and
    // exit.
    if (setupterm(nullptr, fd, &status) != OK) return false;
    del_curterm(cur_term);
    return true;
}

std::string unknownTerminalType() {
    const char* term = getenv("TERM");
    return std::string("the terminal type ") + (term && *term ? term : "(TERM is not set)") +
           " is unknown to ncurses";
}
