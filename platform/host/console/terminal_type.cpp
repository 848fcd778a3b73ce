#include "platform/host/console/terminal_type.h"

#include <stdlib.h>

#include <curses.h>
#include <term.h>

namespace {

std::string terminalName() {
    const char* term = getenv("TERM");
    return term && *term ? term : "";
}

}  // namespace

bool terminalCanBeDrawnOn(int fd, std::string* why) {
    int status = 0;
    std::string name = terminalName();
    if (setupterm(nullptr, fd, &status) != OK) {
        *why = name.empty() ? "the terminal type (TERM is not set) is unknown to ncurses"
                            : "the terminal type " + name + " is unknown to ncurses";
        return false;
    }
    // tigetstr gives (char*)-1 for a name that is no string capability, null for one the
    // terminal lacks.
    char* cup = tigetstr(const_cast<char*>("cup"));
    bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!addressable)
        *why = "the terminal type " + name +
               " cannot move the cursor (no cursor addressing), so the screen cannot be drawn";
    return addressable;
}
