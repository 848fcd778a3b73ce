// The access list's directory read-only or full, in mode 3 for a local caller JOHN SMITH:
// a list that cannot be made refuses the caller with the operator's notice, a list that is
// there is still read, and the sysop's list is never emptied.
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/scenario/faults/forked_call.h"
#include "tests/scenario/faults/mounted_dir.h"
#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;

const int PROCEED = 157, DENIED = 0;
const char kList[] = "LISTS/ACCESS.LST";
const char kListed[] = "9999\r\nJOHN SMITH\r\n";

class AccessListDirectory : public GateFixture {
protected:
    void SetUp() override {
        config.mode(3);
        config.set(ConfigFile::ACCESS_LIST, "C:\\LISTS\\ACCESS.LST");
        dir.reset(new MountedDir(machine.hostPath("LISTS")));
        std::string why;
        if (!dir->available(&why)) GTEST_SKIP() << "no mounts here: " << why;
        machine.whenScreenShows("Any Key", [this]() { machine.pressKey('x'); });
    }
    void TearDown() override { dir.reset(); }  // unmounted before the disk goes
    std::unique_ptr<MountedDir> dir;
};

TEST_F(AccessListDirectory, ReadOnlyWithNoListRefusesWithTheCreateNotice) {
    ASSERT_TRUE(dir->makeReadOnly());
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(screen(), HasSubstr("Unable to Create Access File!"));
    EXPECT_THAT(screen(), HasSubstr("Username Not in Access List"));
    EXPECT_FALSE(machine.fileExists(kList));
}

TEST_F(AccessListDirectory, ReadOnlyWithTheNameListedAdmits) {
    machine.writeFile(kList, kListed);
    ASSERT_TRUE(dir->makeReadOnly());
    EXPECT_EQ(runGate(), PROCEED);
    EXPECT_EQ(machine.readFile(kList), kListed);
}

TEST_F(AccessListDirectory, FullOfFilesWithNoListRefusesWithTheCreateNotice) {
    ASSERT_TRUE(dir->makeFullOfFiles());
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(screen(), HasSubstr("Unable to Create Access File!"));
    EXPECT_FALSE(machine.fileExists(kList));
}

// The new list's name can still be made, its line cannot be written: the half-made file
// is taken away again, the caller refused with the create notice.
TEST_F(AccessListDirectory, FullOfDataWithNoListRefuses) {
    ASSERT_TRUE(dir->makeFullOfData());
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(screen(), HasSubstr("Unable to Create Access File!"));
    EXPECT_THAT(screen(), HasSubstr("Username Not in Access List"));
    if (machine.fileExists(kList)) {
        EXPECT_EQ(std::string("9999\r\n").find(machine.readFile(kList)), 0u);
    }
    EXPECT_FALSE(machine.fileExists(kList));
}

// The first call meets the full disk (in a process of its own: one run to a process); once
// there is room again, the next call makes the list as a missing list is made.
TEST_F(AccessListDirectory, FullOfDataLeavesTheListForALaterCallToMake) {
    ASSERT_TRUE(dir->makeFullOfData());
    CallOutcome first = runForked([this]() {
        CallOutcome outcome;
        outcome.exitCode = runGate();
        return outcome;
    });
    ASSERT_FALSE(first.died);
    EXPECT_EQ(first.exitCode, DENIED);
    ASSERT_EQ(unlink(machine.hostPath("LISTS/FILLER").c_str()), 0);
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_EQ(machine.readFile(kList), "9999\r\n");
}

TEST_F(AccessListDirectory, FullOfDataWithTheNameListedAdmitsAndKeepsTheList) {
    ASSERT_TRUE(dir->makeFullOfData("ACCESS.LST", kListed));
    EXPECT_EQ(runGate(), PROCEED);
    EXPECT_EQ(machine.readFile(kList), kListed);
}

}  // namespace
