// The operator's DOS shell (F5) on the DOS build alone: the two builds run different
// command interpreters, so there is nothing to compare, but TOLVEK.COM must have given
// enough memory back for COMMAND.COM to run, and must go on where it was when it exits.
#include <gtest/gtest.h>

#include "tests/dos_diff/two_builds.h"
#include "tests/support/program/gate_files.h"

TEST(DosShell, RunsTheCommandInterpreterAndGoesOnAfterIt) {
    std::string missing = dosBoxMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    DriveSetup setup = [](const GateDirectory& dir) {
        dir.writeGateFiles(ConfigFile().mode(1), DropFile(), "NOTICE.TXT", "Members only.\r\n");
    };
    CallScript script(std::vector<ScriptKey>{waitFor("(Y/n)"), functionKey(5), waitFor("C:\\>")} +
                      typed("ECHO SHELL%COMSPEC%\r") + std::vector<ScriptKey>{waitFor("SHELL")} +
                      typed("EXIT\r") + std::vector<ScriptKey>{pause(9)} + typed("Y\r"));
    // The key script goes on only once the shell's prompt and its echo are on the screen:
    // a shell that did not run leaves the call waiting until the run's bound.
    CallOutcome onDos = runInDosBox(setup, script);
    EXPECT_EQ(onDos.exitCode, 157);
    EXPECT_NE(onDos.screenText().find("I'm Back!"), std::string::npos) << onDos.screenText();
    EXPECT_NE(onDos.screenText().find("Welcome to the door."), std::string::npos)
        << onDos.screenText();
}
