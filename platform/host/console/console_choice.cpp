/*
 * Turns the setting's text into a console kind with its path, and decides whether start-up may go
 * on with that choice. It keeps no state: facts about the terminal and COM ports come from the
 * caller.
 */
#include "platform/host/console/console_choice.h"

#include <string.h>

namespace {

bool startsWith(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

}  // namespace

bool parseConsoleSetting(const char* setting, ConsoleChoice* out, std::string* error) {
    *out = ConsoleChoice();
    // Null counts as unset, so the comparisons below have a string to read. A prefix with nothing
    // after it, such as "dump:", falls through to the error.
    if (!setting || !*setting) out->kind = ConsoleChoice::Default;
    else if (strcmp(setting, "tty") == 0) out->kind = ConsoleChoice::Tty;
    else if (strcmp(setting, "none") == 0) out->kind = ConsoleChoice::None;
    else if (startsWith(setting, "dump:") && setting[5]) out->kind = ConsoleChoice::Dump;
    else if (startsWith(setting, "socket:") && setting[7]) out->kind = ConsoleChoice::Socket;
    else {
        *error = std::string("TOLVEK_CONSOLE=") + setting +
                 ": not tty, none, dump:FILE or socket:PATH";
        return false;
    }
    // Cutting at the first colon keeps later ones in the path: "socket:/run/a:b" gives "/run/a:b".
    if (out->kind == ConsoleChoice::Dump || out->kind == ConsoleChoice::Socket)
        out->path = strchr(setting, ':') + 1;
    return true;
}

bool consoleUsesTerminal(const ConsoleChoice& choice) {
    return choice.kind == ConsoleChoice::Tty || choice.kind == ConsoleChoice::Default;
}

bool defaultConsoleLeavesSomeone(const ConsoleChoice& choice, bool terminalThere,
                                 bool anyComPortWired, std::string* error) {
    // Only an unset choice can be refused, and either a terminal or one wired port lets it pass.
    if (choice.kind != ConsoleChoice::Default || anyComPortWired || terminalThere) return true;
    *error = "no terminal to be the console (standard input and output are not one) and no "
             "COM port wired: nobody could see or answer this node. Run it in a terminal, "
             "wire the caller's line (TOLVEK_COM1=...), or choose a headless console "
             "(TOLVEK_CONSOLE=none, dump:FILE or socket:PATH)";
    return false;
}
