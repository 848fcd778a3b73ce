#include "gate/gate_flow.h"

#include <stdio.h>

#include "gate/access_list.h"
#include "gate/exit_codes.h"
#include "gate/gate_config.h"
#include "gate/password_check.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "term/delays.h"
#include "term/field_input.h"
#include "term/output.h"
#include "term/text_display.h"
#include "util/file_test.h"

enum { VERSION_MAJOR = 2, VERSION_MINOR = 4 };
static const char VERSION_SUFFIX[] = " ";
static const char COMPILE_DATE[] = "08/29/90";
static const char DEFAULT_CONFIG[] = "TOLVEK.CNF";

enum : uint16_t {
    BANNER_TICKS = 36,
    PROCEED_TICKS = 45,  // after the message to a caller who passed a check
    NOTICE_TICKS = 90,   // after the message in the notice-only mode
};
enum { ANSWER_SIZE = 10 };  // nine positions and the terminator

// The banner is the operator's: the local console only, in cyan whatever the caller has.
void showBanner(int code) {
    char version[64];
    localText(COLOUR_CYAN);
    localText("\r\nTolvek ");
    snprintf(version, sizeof version, "v%d.%d %s\r\nCompile Date - %s\r\n", VERSION_MAJOR,
             VERSION_MINOR, VERSION_SUFFIX, COMPILE_DATE);
    localText(version);
    localText("Copyright (c) 1990 The Tolvek developers. All rights reserved.\r\n");
    delayTicks(BANNER_TICKS);
    endSession(code);
}

[[noreturn]] static void proceed(void) {
    newLines(1);
    sendColour(COLOUR_WHITE);
    sendLine(GateConfig.proceedMessage, 0, 1);
    delayTicks(PROCEED_TICKS);
    showBanner(EXIT_PROCEED);
}

// Only the answer's first character counts: N (readKey gives letters in upper case) denies,
// anything else, an empty answer too, lets the caller on.
[[noreturn]] static void askToContinue(void) {
    char answer[ANSWER_SIZE];
    char question[96];
    fillField(answer, ANSWER_SIZE);
    if (ansiMode) {
        snprintf(question, sizeof question,
                 "\r\n%sDo you wish to continue %s(%sY%s/n): ", COLOUR_CYAN, COLOUR_NORMAL,
                 COLOUR_RED, COLOUR_NORMAL);
    } else {
        snprintf(question, sizeof question, "\r\nDo you wish to continue (Y/n): ");
    }
    sendLine(question, 0, 0);
    lineInput(answer);
    if (answer[0] == 'N') showBanner(EXIT_DENIED);
    proceed();
}

// The failure notices are the operator's alone; the caller hears from the check itself.
[[noreturn]] static void denyWithNotice(const char* notice) {
    localText(COLOUR_RED);
    localText(notice);
    showBanner(EXIT_DENIED);
}

[[noreturn]] static void noticeOnly(void) {
    pressAnyKey();
    sendColour(COLOUR_WHITE);
    sendLine(GateConfig.proceedMessage, 0, 1);
    delayTicks(NOTICE_TICKS);
    showBanner(EXIT_PROCEED);
}

[[noreturn]] static void runGateCheck(void) {
    switch (GateConfig.gateMode) {
    case GATE_ASK: askToContinue();
    case GATE_PASSWORD:
        if (checkPassword() == 0) proceed();
        denyWithNotice("\r\nPassword Failure\r\n");
    case GATE_ACCESS_LIST:
        if (checkAccessList(GateConfig.accessListFile)) proceed();
        denyWithNotice("\r\nUsername Not in Access List\r\n");
    default: noticeOnly();
    }
}

void tolvekMain(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : DEFAULT_CONFIG;
    DosFile* config = readConfigHead(path);
    startSession();
    readConfigTail(config);
    if (fileMissing(GateConfig.textFile)) showBanner(EXIT_DENIED);
    showFile(GateConfig.textFile);
    runGateCheck();
}
