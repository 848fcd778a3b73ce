// What a whole call on a build of the gate left, for comparing two builds: the exit code,
// the final local screen as text, the caller's bytes, the files of its drive C:.
#ifndef TOLVEK_TESTS_SUPPORT_E2E_CALL_OUTCOME_H
#define TOLVEK_TESTS_SUPPORT_E2E_CALL_OUTCOME_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/e2e/gate_directory.h"

typedef std::function<void(const GateDirectory&)> DriveSetup;

struct CallOutcome {
    int exitCode = -1;                     // -1: the run did not end within its bound
    std::vector<std::string> screen;       // 25 rows in UTF-8, trailing blanks cut
    std::string screenText() const;        // the rows, each ended by a line feed
    std::string comparableScreen() const;  // the same with the status rows' clock as hh:mm
    // The colours: 25 rows of 160 hex digits, each ended by a line feed; empty where the
    // run could not tell them (a Linux run without keys dumps text only).
    std::string colours;
    std::string file(const std::string& relative) const;  // a file of drive C: after the run
    std::string received;                                 // every byte the caller received
    std::string drive;  // the drive's directory (kept until the outcome goes)
    std::shared_ptr<GateDirectory> keep;
};

// An outcome whose drive C: is a fresh directory that setup has filled.
CallOutcome preparedOutcome(const DriveSetup& setup);

// A screen's text cut at line feeds into exactly 25 rows, trailing blanks cut; bytes in code
// page 437 when cp437Bytes, else UTF-8 already.
std::vector<std::string> screenRows(const std::string& text, bool cp437Bytes);

#endif
