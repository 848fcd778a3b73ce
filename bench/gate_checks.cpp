// Figures for the gate's checks: how fast the access list is searched, and what one key
// costs in the field editor, both on the test machine in a local session.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <string>

#include "gate/access_list.h"
#include "platform/pc.h"
#include "platform/testing/test_machine.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "term/field_input.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Must be called inside TestMachine::run(), so that dosTime() reads that machine's clock. Session
// start and last activity get the same reading, so neither begins with time already spent.
void localSession() {
    localMode = 1;
    SessionInfo.minutesLeft = 600;
    sessionStart = lastActivity = dosTime();
}

void accessListSearch() {
    const int names = 10000;
    std::string list;
    for (int i = 0; i < names; i++) list += "CALLER NUMBER " + std::to_string(i) + "\r\n";
    TestMachine tm;
    tm.writeFile("ACCESS.LST", list);
    int admitted = 0;
    auto start = std::chrono::steady_clock::now();
    tm.run([&] {
        localSession();
        // The names run from 0 to 9999, so this one is on the last line and the whole list has to
        // be read. It is lower case where the list is upper case; the admitted count printed below
        // shows whether it matched.
        strcpy(SessionInfo.userName, "caller number 9999");
        admitted = checkAccessList("ACCESS.LST");
    });
    double seconds = secondsSince(start);
    printf("access list search: %.0f lines/s — %d-line list, the name on the last line "
           "(admitted %d), wall time of one checkAccessList call\n",
           names / seconds, names, admitted);
}

void editorKeyCost() {
    const int fields = 200, keysPerField = 13;  // twelve characters and Enter
    TestMachine tm;
    // Keys are scheduled before the run, one field's worth each second of the machine's time:
    // field 0 at 0.5 s, field 199 at 199.5 s. Each burst ends with Enter, which finishes one
    // editField() call.
    for (int f = 0; f < fields; f++) tm.at(0.5 + f, [&tm] { tm.typeText("ABCDEFGHIJKL\r"); });
    auto start = std::chrono::steady_clock::now();
    tm.run([&] {
        localSession();
        char field[16];
        for (int f = 0; f < fields; f++) {
            fillField(field, 13);
            editField(field, "XXXXXXXXXXXX", 0, nullptr, 0);
        }
    });
    double seconds = secondsSince(start);
    printf("field editor cost per key: %.1f us — %d password fields of 12 keys and Enter on the "
           "local keyboard, wall time of the run divided by the keys\n",
           seconds * 1e6 / (fields * keysPerField), fields);
}

}  // namespace

int main() {
    accessListSearch();
    editorKeyCost();
    return 0;
}
