// Each of the gate's four files named by a symlink to /dev/zero, which reads for ever: the
// configuration and DOOR.SYS end the run as unreadable (1), the access list refuses with the
// operator's notice (0), and the text file shows nothing, so the caller is never sent a
// stream of NULs. Every call ends, each as for a file that is there but cannot be opened.
// A FIFO is still read as the file it stands for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const int PROCEED = 157, DENIED = 0, STARTUP_FAILED = 1;

class EndlessFile : public GateFixture {
protected:
    void pointAtZero(const std::string& name) {
        std::string path = machine.hostPath(name);
        mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
        ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0) << path;
    }
    void remoteCallerPressesAKey() {
        dropFile.remote(2);
        TestLine& line = caller(2);
        machine.when(callerReceived(line, "Any Key"), [&line]() { line.send("x"); });
    }
};

TEST_F(EndlessFile, ConfigurationIsNotRead) {
    pointAtZero("ZERO.CNF");
    EXPECT_EQ(runGate({"ZERO.CNF"}), STARTUP_FAILED);
    EXPECT_THAT(screen(), HasSubstr("Could Not Read ZERO.CNF"));
}

TEST_F(EndlessFile, DropFileIsNotRead) {
    writeDropFile = false;
    pointAtZero(dropFilePath);
    EXPECT_EQ(runGate(), STARTUP_FAILED);
    EXPECT_THAT(screen(), HasSubstr("Could Not Read DOOR.SYS"));
}

TEST_F(EndlessFile, AccessListRefusesWithTheOpenNotice) {
    config.mode(3);
    pointAtZero("ACCESS.LST");
    machine.whenScreenShows("Any Key", [this]() { machine.pressKey('x'); });
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(screen(), HasSubstr("Unable to Open Access File!"));
    EXPECT_THAT(screen(), HasSubstr("Username Not in Access List"));
}

TEST_F(EndlessFile, TextFileShowsNothingAndTheGateGoesOn) {
    textName = "";
    pointAtZero("NOTICE.TXT");
    remoteCallerPressesAKey();
    EXPECT_EQ(runGate(), PROCEED);
    EXPECT_THAT(callerSaw(), Not(HasSubstr(std::string(1, '\0'))));
    EXPECT_THAT(callerSaw(), HasSubstr("Welcome to the door."));
}

// A FIFO is still a file: a list a BBS pipes in is read up to the caller's name.
TEST_F(EndlessFile, AccessListFromAFifoStillAdmits) {
    config.mode(3);
    std::string path = machine.hostPath("ACCESS.LST");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    int writer = open(path.c_str(), O_RDWR | O_NONBLOCK);  // holds the pipe open for the run
    ASSERT_GE(writer, 0);
    const char kList[] = "9999\r\nJOHN SMITH\r\n";
    ASSERT_EQ(write(writer, kList, sizeof kList - 1), ssize_t(sizeof kList - 1));
    machine.whenScreenShows("Any Key", [this]() { machine.pressKey('x'); });
    EXPECT_EQ(runGate(), PROCEED);
    close(writer);
}

}  // namespace
