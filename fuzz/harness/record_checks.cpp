/*
 * Looks through the program's global records after a run and reports the first value that breaks
 * its rule through fuzzFail, which does not return. Both check functions first make sure that the
 * text fields are terminated, since the later searches for separators and capitals read on up to
 * the terminator. Flags come next, then the shape of single values.
 */
#include "fuzz/harness/record_checks.h"

#include <string.h>

#include "fuzz/harness/fresh_run.h"
#include "gate/gate_config.h"
#include "session/session_info.h"
#include "session/shared_state.h"

namespace {

// The terminator lies inside the field: nothing was written past it.
#define CHECK_ENDS(record, field)                                              \
    do {                                                                       \
        if (!memchr(record.field, 0, sizeof record.field))                     \
            fuzzFail(#record "." #field " has no terminator within %zu bytes", \
                     sizeof record.field);                                     \
    } while (0)

// The value is evaluated more than once, so pass a plain variable. Its source text goes into the
// report: a flag of 2 gives "SessionInfo.expertMode is 2".
#define CHECK_FLAG(value)                                                          \
    do {                                                                           \
        if ((value) != 0 && (value) != 1) fuzzFail(#value " is %d", (int)(value)); \
    } while (0)

bool hasAny(const char* s, const char* chars) { return strpbrk(s, chars) != nullptr; }

void checkNoneOf(const char* s, const char* chars, const char* name) {
    if (hasAny(s, chars)) fuzzFail("%s holds a separator: \"%s\"", name, s);
}

// A name word: a capital initial (a letter made upper case), then no capitals A to Z.
void checkNameWord(const char* s, const char* name) {
    // Only a to z is refused here: an empty name, a digit or a byte above 127 passes this test.
    if (s[0] >= 'a' && s[0] <= 'z') fuzzFail("%s starts in lower case: \"%s\"", name, s);
    // An empty name starts the loop on its terminator, where s + 1 would already lie past it.
    // "John" passes, "JOhn" and "JOHN" fail.
    for (const char* p = s + (s[0] ? 1 : 0); *p; p++)
        if (*p >= 'A' && *p <= 'Z') fuzzFail("%s keeps a capital after its first: \"%s\"", name, s);
    checkNoneOf(s, " \t\n", name);
}

}  // namespace

void checkGateConfig() {
    CHECK_ENDS(GateConfig, dropFileDir);
    CHECK_ENDS(GateConfig, bbsName);
    CHECK_ENDS(GateConfig, textFile);
    CHECK_ENDS(GateConfig, proceedMessage);
    CHECK_ENDS(GateConfig, gatePassword);
    CHECK_ENDS(GateConfig, accessListFile);
    CHECK_ENDS(GateConfig, exemptName);
    CHECK_FLAG(GateConfig.pcboardBbs);
    // Words hold no white space; whole lines lose their line feed, the message keeps its own.
    checkNoneOf(GateConfig.dropFileDir, " \t\n", "dropFileDir");
    checkNoneOf(GateConfig.textFile, " \t\n", "textFile");
    checkNoneOf(GateConfig.accessListFile, " \t\n", "accessListFile");
    checkNoneOf(GateConfig.bbsName, "\n", "bbsName");
    checkNoneOf(GateConfig.gatePassword, "\n", "gatePassword");
    // A line feed may only be the last character: "Hello" with or without one at its end passes,
    // but text after it fails.
    const char* lf = strchr(GateConfig.proceedMessage, '\n');
    if (lf && lf[1]) fuzzFail("proceedMessage goes on past its line feed");
    // No input may change this field, so the same fixed value is expected after every run.
    if (strcmp(GateConfig.exemptName, "KEEPR") != 0) fuzzFail("exemptName changed");
}

void checkSessionInfo() {
    CHECK_ENDS(SessionInfo, userName);
    CHECK_ENDS(SessionInfo, firstName);
    CHECK_ENDS(SessionInfo, lastName);
    CHECK_ENDS(SessionInfo, location);
    CHECK_ENDS(SessionInfo, homePhone);
    CHECK_ENDS(SessionInfo, businessPhone);
    CHECK_ENDS(SessionInfo, password);
    CHECK_ENDS(SessionInfo, lastCallDate);
    CHECK_ENDS(SessionInfo, expirationDate);
    CHECK_ENDS(SessionInfo, birthDate);
    CHECK_ENDS(SessionInfo, mainDirectory);
    CHECK_ENDS(SessionInfo, genDirectory);
    CHECK_ENDS(SessionInfo, operatorName);
    CHECK_ENDS(SessionInfo, aliasName);
    CHECK_ENDS(SessionInfo, eventTime);
    CHECK_ENDS(SessionInfo, lastScanDate);
    CHECK_ENDS(SessionInfo, loginTime);
    CHECK_FLAG(SessionInfo.screenOn);
    CHECK_FLAG(SessionInfo.printerOn);
    CHECK_FLAG(SessionInfo.pageBell);
    CHECK_FLAG(SessionInfo.callerAlarm);
    CHECK_FLAG(SessionInfo.expertMode);
    CHECK_FLAG(localMode);
    CHECK_FLAG(ansiMode);
    // This holds one way only: a session that is not local may have index 0 too.
    if (localMode && SessionInfo.comIndex != 0)
        fuzzFail("a local session on port index %d", SessionInfo.comIndex);
    // A full name may hold spaces, so only a line feed is refused; the three fields after it are
    // single words without white space.
    checkNoneOf(SessionInfo.userName, "\n", "userName");
    checkNoneOf(SessionInfo.operatorName, " \t\n", "operatorName");
    checkNameWord(SessionInfo.firstName, "firstName");
    checkNameWord(SessionInfo.lastName, "lastName");
}
