// A whole gate call on the test machine, scripted from fuzz bytes: the gate's files (the
// configuration of the test support with the mode and graphics chosen, DOOR.SYS for a local
// or a COM2 caller, the text file), then a run of events at increasing virtual times — caller
// bytes, local keys, long pauses, Ctrl-Break, a dropped carrier — and the checks that hold for
// every call whatever was typed:
//   - the exit code is 157, 0 or 1;
//   - a caller is let through only after a right answer (mode 1 after the question; mode 2
//     only when the keys typed hold every character of the password; mode 3 only when the
//     name is listed), in the notice mode, or with the carrier lost;
//   - "Lost Carrier!" only after the carrier was dropped, and nothing is sent once it is shown;
//   - the caller's last words are the proceed message or the "Returning to" notice;
//   - every field of the configuration and the drop file ends within its capacity.
#ifndef TOLVEK_FUZZ_SCRIPTED_CALL_H
#define TOLVEK_FUZZ_SCRIPTED_CALL_H

#include <string>

#include "fuzz/harness/fuzz_bytes.h"

struct CallSetup {
    int mode = 0;  // 0 notice, 1 ask, 2 password (SESAME), 3 access list
    bool ansi = false;
    bool remote = true;    // a caller on COM2, else a local session
    int pageLength = 23;   // DOOR.SYS line 21
    int minutesLeft = 60;  // DOOR.SYS line 19
    bool listed = false;   // mode 3: the access list holds the caller's name
    bool textGiven = false;
    std::string text;   // the text file's bytes, when given (else the support's default)
    std::string textG;  // its ANSI companion, when not empty
};

// The first two bytes of the input choose the setup: the mode, graphics, line and list from
// the first; the page length (23, -1, 0, 1, 2, 3, 4, 10) and the minutes left (60, 0, -5, 1)
// from the second.
CallSetup takeSetup(FuzzBytes& in);
// Runs the call in the current process (call it from inside runFresh) with the rest of the
// input as events, and checks the invariants above.
void runScriptedCall(const CallSetup& setup, FuzzBytes& events);

#endif
