// The password gate: five tries, dots for echo, a field exactly as wide as the password.
#include "gate/password_check.h"

#include <stdio.h>
#include <string.h>

#include "gate/gate_config.h"
#include "term/field_input.h"
#include "term/output.h"
#include "util/text_compare.h"

enum { PASSWORD_TRIES = 5 };

// Twelve X positions: only the first 12 characters of a longer password can be typed, so
// such a password matches only when everything after its twelfth character is blank.
static const char PASSWORD_TEMPLATE[] = "XXXXXXXXXXXX";

static void readEntry(char* entry, int16_t length) {
    sendColour(COLOUR_GREEN);
    fillField(entry, length + 1);
    sendLine("\r\nPlease enter password: ", 0, 0);
    echoDots = 1;
    editField(entry, PASSWORD_TEMPLATE, 0, nullptr, 0);
    echoDots = 0;
}

// The entry buffer doubles as the space the tries-left line is formatted in.
static void sayWrong(char* entry, size_t size, int triesLeft) {
    sendColour(COLOUR_RED);
    sendLine("\r\n Wrong Password! ", 1, 0);
    snprintf(entry, size, " Only %d tries left.\r\n", triesLeft);
    sendColour(COLOUR_NORMAL);
    sendLine(entry, 1, 1);
}

int checkPassword(void) {
    char entry[FIELD_MAX + 1];
    static_assert(sizeof GateConfig.gatePassword <= sizeof entry, "the field holds the password");
    // The field is as wide as the stored password; unfilled places count as blanks.
    int16_t length = (int16_t)strlen(GateConfig.gatePassword);
    for (int t = 0; t < PASSWORD_TRIES; t++) {
        readEntry(entry, length);
        if (sameTextIgnoringCase(entry, GateConfig.gatePassword)) return 0;
        if (t < PASSWORD_TRIES - 1) sayWrong(entry, sizeof entry, PASSWORD_TRIES - 1 - t);
    }
    sendColour(COLOUR_RED);
    sendLine("\r\n\r\nSorry, you have failed to enter the correct password.", 1, 1);
    return 1;
}
