// F5: the operator leaves for the command interpreter while the caller waits on line.
#include "platform/pc.h"
#include "session/operator_keys.h"
#include "session/session_info.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "session/status_lines.h"
#include "term/output.h"

enum { CWD_SIZE = 60, LINE_ENDED = 13 };

int16_t dosShell(void) {
    newLines(2);
    sendLine(SessionInfo.operatorName, 0, 0);
    sendLine(" Has Exited To Dos, Please Wait ...", 1, 1);

    // The shell may leave us anywhere; a directory too long to keep is not restored.
    char cwd[CWD_SIZE];
    int haveCwd = dosGetCwd(cwd, sizeof cwd) == 0;
    int drive = dosGetDrive();
    dosSystem("COMMAND");
    dosSetDrive(drive);
    if (haveCwd) dosChdir(cwd);

    clearWindow();
    drawStatus(STATUS_PAGE_MAIN);
    lastActivity = dosTime();  // the shell counts against the time limit, not as idle time
    newLines(1);
    sendLine("I'm Back!", 1, 1);
    return LINE_ENDED;
}
