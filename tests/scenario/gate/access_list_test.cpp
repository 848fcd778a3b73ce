// The access list mode: the caller's name against the list, line by line, in local calls.
#include <sys/stat.h>

#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/program/gate_fixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Hang-ups and ended sessions exit with 0 as well, so a refusal is told apart by its notice on the
// screen, not by the code alone.
const int PROCEED = 157, DENIED = 0;
const char LIST[] = "ACCESS.LST";
// What the list must hold after a run that began without one.
const char NEW_LIST[] = "9999\r\n";  // "9999\n" written in text mode

// Gives 254 bytes in rising order, NUL, tab and carriage return among them. The order matters
// because a piece beginning with a tab ends the list: read 98 characters at a time, the pieces
// begin at bytes 0, 100 and 198, so the tab stays inside the first.
std::string binaryBytes() {
    std::string s;
    for (int c = 0; c < 256; c++)
        if (c != '\n' && c != 0x1A)  // Ctrl-Z would end the text file
            s += (char)c;
    return s;
}

struct ListCase {
    const char* name;
    std::optional<std::string> list;  // none: no list on the disk
    const char* userName;
    int exitCode;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class AccessListCases : public GateFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AccessListCases, TheNameMustStandOnALineOfItsOwn) {
    const ListCase& c = GetParam();
    config.mode(3);
    dropFile.set(DropFile::USER_NAME, c.userName);
    // An empty string still writes a file, of no bytes; only nullopt leaves the disk without a
    // list.
    if (c.list) machine.writeFile(LIST, *c.list);
    EXPECT_EQ(runGate(), c.exitCode) << screen();
    // Holds for the missing list too, since the gate creates it during the run.
    ASSERT_TRUE(machine.fileExists(LIST));
    EXPECT_EQ(machine.readFile(LIST), c.list ? *c.list : NEW_LIST) << "the list is only read";
    if (c.exitCode == DENIED) {
        EXPECT_THAT(screen(), HasSubstr("Username Not in Access List"));
    }
}

// 10000 is 102 pieces of 98 characters and 4 over, so the line's end closes a short piece and the
// name after it starts a fresh one.
const std::string LONG_LINE(10000, 'A');

// The two cases without a final line end guard the cutting of line ends: dropping the last
// character blindly would turn "JOHN DOE" into "JOHN DO" and let "JOHN DOES" admit JOHN DOE. The
// NUL case passes its length because a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Lists, AccessListCases,
    ::testing::Values(
        ListCase{"OtherLetterCase", "ALICE\r\nJOHN DOE\r\nBOB\r\n", "John Doe", PROCEED},
        ListCase{"TrailingBlankCounts", "John Doe \r\n", "John Doe", DENIED},
        ListCase{"UnixLineEnds", "ALICE\nJOHN DOE\n", "JOHN DOE", PROCEED},
        ListCase{"AfterATabLine", "ALICE\r\n\tend\r\nJOHN DOE\r\n", "JOHN DOE", DENIED},
        ListCase{"LastLineWithoutLineEndKeepsItsLastCharacter", "ALICE\r\nJOHN DOE", "JOHN DOE",
                 PROCEED},
        ListCase{"LastLineWithoutLineEndAdmitsNoShorterName", "ALICE\r\nJOHN DOES", "JOHN DOE",
                 DENIED},
        ListCase{"NoLineEndsAtAll", "JOHN DOE", "JOHN DOE", PROCEED},
        ListCase{"EmptyLineMatchesAnEmptyName", "ALICE\r\n\r\n", "", PROCEED},
        ListCase{"EmptyLineOnlyAnEmptyName", "\r\n", "JOHN DOE", DENIED},
        ListCase{"EmptyFile", "", "JOHN DOE", DENIED},
        ListCase{"TenThousandCharacterLineFirst", LONG_LINE + "\r\nJOHN DOE\r\n", "JOHN DOE",
                 PROCEED},
        ListCase{"RestOfALongLineIsTheNextPiece", std::string(98, 'A') + "JOHN DOE\r\n", "JOHN DOE",
                 PROCEED},
        ListCase{"BinaryThenTheName", binaryBytes() + "\r\nJOHN DOE\r\n", "JOHN DOE", PROCEED},
        ListCase{"CtrlZEndsTheList", "ALICE\r\n\x1a\r\nJOHN DOE\r\n", "JOHN DOE", DENIED},
        ListCase{"RestOfALongLineBeginningWithATabEndsTheList",
                 std::string(98, 'A') + "\tX\r\nJOHN DOE\r\n", "JOHN DOE", DENIED},
        ListCase{"LineEndsAtANulByte", std::string("ALICE\r\nJOHN DOE\0junk\r\n", 23), "JOHN DOE",
                 PROCEED},
        ListCase{"CarriageReturnWithoutLineFeed", "ALICE\rJOHN DOE\r\n", "JOHN DOE", DENIED},
        ListCase{"MissingListIsCreatedAndTheCallerRefused", std::nullopt, "JOHN DOE", DENIED}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(GateFixture, ExemptNameInAnyCaseIsAdmittedAndNoListIsCreated) {
    config.mode(3);
    dropFile.set(DropFile::USER_NAME, "kEePr");
    EXPECT_EQ(runGate(), PROCEED);
    // A list looked for and not found would have been created, so its absence shows the name was
    // let through before the list was touched.
    EXPECT_FALSE(machine.fileExists(LIST));
}

TEST_F(GateFixture, ListThatCannotBeCreatedRefusesWithALocalNotice) {
    config.mode(3);
    // A remote call keeps the two views apart: the notices belong on the local screen and must not
    // reach the caller.
    dropFile.remote(2);
    caller(2);
    // The directory does not exist, so creating the list in it fails.
    config.set(ConfigFile::ACCESS_LIST, "NODIR\\ACCESS.LST");
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(screen(), HasSubstr("Unable to Create Access File!"));
    EXPECT_THAT(screen(), HasSubstr("Username Not in Access List"));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("Unable")));
    EXPECT_THAT(callerSaw(), Not(HasSubstr("Access List")));
}

// A directory of the list's name exists but cannot be read as a file.
TEST_F(GateFixture, ListThatCannotBeOpenedRefusesWithALocalNotice) {
    config.mode(3);
    dropFile.set(DropFile::USER_NAME, "JOHN DOE");
    // Must succeed before the run; with nothing of that name on the disk the gate would create the
    // list and never reach the failing open.
    ASSERT_EQ(mkdir(machine.hostPath(LIST).c_str(), 0755), 0);
    EXPECT_EQ(runGate(), DENIED);
    EXPECT_THAT(screen(), HasSubstr("Unable to Open Access File!"));
    EXPECT_THAT(screen(), HasSubstr("Username Not in Access List"));
}

}  // namespace
