// Whole-call scenarios: a test machine with the gate's files on its disk, the program's main
// routine run on it, and what the local screen and the caller saw.
//
//     TEST_F(GateFixture, NoticeOnlyLetsTheCallerOnAfterAKey) {
//         machine.typeText("x");
//         EXPECT_EQ(runGate(), 157);
//         EXPECT_THAT(screen(), HasSubstr("Tolvek v2.4"));
//     }
//
// For a remote call: dropFile.remote(2) and caller(2) before runGate(); callerSaw() is then
// everything the program sent on the line.
#ifndef TOLVEK_TESTS_SUPPORT_PROGRAM_GATE_FIXTURE_H
#define TOLVEK_TESTS_SUPPORT_PROGRAM_GATE_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/testing/test_machine.h"
#include "tests/support/program/gate_files.h"

class GateFixture : public ::testing::Test {
protected:
    TestMachine machine;
    ConfigFile config;
    DropFile dropFile;
    std::string configPath = "TOLVEK.CNF";      // on the disk, relative to its root
    std::string dropFilePath = "BBS/DOOR.SYS";  // where config line 1 (C:\BBS) points
    std::string textName = "NOTICE.TXT";        // config line 6; empty: no text file written
    std::string textBody = "Welcome, caller.\r\n";
    bool writeDropFile = true;  // false: no DOOR.SYS on the disk

    // Writes the configuration, DOOR.SYS and the text file (each as set up above).
    void writeFiles();
    // writeFiles, then the program's main routine with these arguments after argv[0];
    // returns the exit code (0-255).
    int runGate(const std::vector<std::string>& args = {});
    // writeFiles, then body on the machine (for a routine run on its own); the exit code, or
    // TestMachine::kReturned when body returned.
    int runWithFiles(std::function<void()> body);

    // A scripted caller on COMn; attach before the run.
    TestLine& caller(int com = 2);

    std::string screen() const { return machine.screenText(); }
    // Everything sent on COMn, as bytes.
    std::string callerSaw(int com = 2) { return machine.line(com).received(); }
};

// s with its ANSI escape sequences (ESC [ ... final letter) taken out.
std::string withoutEscapes(const std::string& s);
// How often needle stands in haystack (not overlapping).
int countOf(const std::string& haystack, const std::string& needle);

#endif
