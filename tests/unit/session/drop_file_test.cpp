// DOOR.SYS into SessionInfo: each case changes the fixture's plausible file and says what
// the reader made of it.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <ostream>
#include <string>

#include "gate/gate_config.h"
#include "session/session_info.h"
#include "session/shared_state.h"
#include "tests/support/program/gate_fixture.h"
#include "tests/support/program/junk_bytes.h"

namespace {

// One variation of the drop file and what must come of it. The setup edits the drop file, the
// configuration or the machine's disk before the run; the check takes no arguments and looks at
// the globals that readDropFile filled. A case states just its difference from the fixture's file,
// so the values it leaves out are those of FullFileFillsTheRecord.
struct DropCase {
    const char* name;
    std::function<void(DropFile&, ConfigFile&, TestMachine&)> setup;
    std::function<void()> check;
};
// Keeps failure messages readable: without it gtest would dump the raw bytes of the two
// std::function members.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

using L = DropFile;

const DropCase kCases[] = {
    {"FullFileFillsTheRecord", [](DropFile&, ConfigFile&, TestMachine&) {},
     [] {
         EXPECT_EQ(localMode, 1);
         // comIndex alone does not tell a local session from COM1, since both have index 0;
         // localMode makes the difference.
         EXPECT_EQ(SessionInfo.comIndex, 0);
         EXPECT_EQ(SessionInfo.connectRate, 2400);
         EXPECT_EQ(SessionInfo.callerDataBits, 8);
         EXPECT_EQ(SessionInfo.nodeNumber, 1);
         EXPECT_EQ(SessionInfo.portRate, 2400);
         EXPECT_EQ(SessionInfo.screenOn, 1);
         EXPECT_EQ(SessionInfo.printerOn, 0);
         EXPECT_STREQ(SessionInfo.userName, "JOHN SMITH");
         // The full name stays as the file has it, while the two split names are recased to a
         // capital followed by small letters.
         EXPECT_STREQ(SessionInfo.firstName, "John");
         EXPECT_STREQ(SessionInfo.lastName, "Smith");
         EXPECT_STREQ(SessionInfo.location, "ANYTOWN, USA");
         EXPECT_STREQ(SessionInfo.homePhone, "555-123-4567");
         EXPECT_STREQ(SessionInfo.businessPhone, "555-765-4321");
         EXPECT_STREQ(SessionInfo.password, "SECRET");
         EXPECT_EQ(SessionInfo.securityLevel, 110);
         EXPECT_EQ(SessionInfo.timesOn, 42);
         EXPECT_STREQ(SessionInfo.lastCallDate, "12/01/26");
         EXPECT_EQ(SessionInfo.minutesLeft, 60);
         EXPECT_EQ(ansiMode, 1);
         EXPECT_EQ(pageLength, 23);
         EXPECT_STREQ(SessionInfo.expirationDate, "12/31/99");
         EXPECT_EQ(SessionInfo.recordNumber, 17);
         EXPECT_EQ(SessionInfo.totalUploads, 5);
         EXPECT_EQ(SessionInfo.dailyDownloadLimitK, 1000);
         EXPECT_STREQ(SessionInfo.birthDate, "01/01/70");
         EXPECT_STREQ(SessionInfo.mainDirectory, "C:\\BBS\\MAIN");
         EXPECT_STREQ(SessionInfo.genDirectory, "C:\\BBS\\GEN");
         EXPECT_STREQ(SessionInfo.operatorName, "SYSOP");
         EXPECT_STREQ(SessionInfo.aliasName, "JOHNNY");
         // This field and lastScanDate keep their line end, unlike the names and phone numbers, so
         // code that prints or compares them has to allow for the newline.
         EXPECT_STREQ(SessionInfo.eventTime, "00:30\n");
         EXPECT_EQ(extendedLines, 1);
         EXPECT_EQ(SessionInfo.defaultColour, 7);
         EXPECT_EQ(timeAdjust, 0);
         EXPECT_STREQ(SessionInfo.lastScanDate, "12/20/26\n");
         EXPECT_EQ(SessionInfo.dailyFileLimit, 10);
         EXPECT_EQ(SessionInfo.filesToday, 2);
         EXPECT_EQ(SessionInfo.uploadK, 500);
         EXPECT_EQ(SessionInfo.downloadK, 900);
         EXPECT_EQ(SessionInfo.doorsOpened, 3);
         EXPECT_EQ(SessionInfo.messagesLeft, 4);
     }},
    {"Com2IsARemoteSessionOnIndexOne",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::PORT, "COM2:"); },
     [] {
         // The index is the COM number less one, so COM2: gives 1.
         EXPECT_EQ(localMode, 0);
         EXPECT_EQ(SessionInfo.comIndex, 1);
     }},
    {"PortRateYIs19200WhateverTheConnectRate",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::PORT_RATE, "Y"); },
     [] { EXPECT_EQ(SessionInfo.portRate, 19200); }},
    {"PortRate38400FitsUnsigned",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::PORT_RATE, "38400"); },
     [] { EXPECT_EQ(SessionInfo.portRate, 38400); }},
    {"ThreeWordNameKeepsTheFirstTwo",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::USER_NAME, "JOHN Q PUBLIC"); },
     [] {
         // The split takes the first two words, so the middle initial becomes the last name and
         // PUBLIC is dropped.
         EXPECT_STREQ(SessionInfo.firstName, "John");
         EXPECT_STREQ(SessionInfo.lastName, "Q");
     }},
    {"OneWordNameLeavesTheLastNameEmpty",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::USER_NAME, "mcKAY"); },
     [] {
         // Recasing also lowers capitals inside the word, so mcKAY becomes Mckay.
         EXPECT_STREQ(SessionInfo.firstName, "Mckay");
         EXPECT_STREQ(SessionInfo.lastName, "");
     }},
    {"LowerCaseGrIsNoAnsi",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::GRAPHICS, "gr"); },
     [] { EXPECT_EQ(ansiMode, 0); }},
    {"LowerCaseYIsNoFlag", [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::PAGE_BELL, "y"); },
     [] { EXPECT_EQ(SessionInfo.pageBell, 0); }},
    {"File35LinesWithoutMarkerFileClearsTheNode",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.keep(35); },
     [] {
         // A file of 35 lines is taken as the short form. Without the marker file or the PCBoard
         // setting its node number is not kept, the colour falls back to 14 and the alias stays
         // empty.
         EXPECT_EQ(SessionInfo.nodeNumber, 0);
         EXPECT_EQ(extendedLines, 0);
         EXPECT_EQ(SessionInfo.defaultColour, 14);
         EXPECT_STREQ(SessionInfo.aliasName, "");
     }},
    {"File35LinesWithMarkerFileKeepsTheNode",
     [](DropFile& d, ConfigFile&, TestMachine& m) {
         d.keep(35);
         // The path matches the main directory named in the drop file. The marker is empty, so its
         // presence is enough.
         m.writeFile("BBS/MAIN/DUMMYLOK.DAT", "");
     },
     [] { EXPECT_EQ(SessionInfo.nodeNumber, 1); }},
    {"File35LinesOnPcboardKeepsTheNode",
     [](DropFile& d, ConfigFile& c, TestMachine&) {
         // No marker file is written here, so the PCBoard setting must be enough by itself to keep
         // the node.
         d.keep(35);
         c.set(ConfigFile::PCBOARD, "1");
     },
     [] { EXPECT_EQ(SessionInfo.nodeNumber, 1); }},
    {"RecordLockingNClearsTheNode",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::RECORD_LOCKING, "N"); },
     [] {
         // extendedLines is still 1, which shows that the N cleared the node and not a file that
         // was too short.
         EXPECT_EQ(SessionInfo.nodeNumber, 0);
         EXPECT_EQ(extendedLines, 1);
     }},
    {"TimeCreditMinusTen",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::TIME_CREDIT, "-10"); },
     [] { EXPECT_EQ(timeAdjust, -10); }},
    {"FileEndingAfterLine41KeepsNoCredit",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::TIME_CREDIT, "-10").keep(41); },
     [] {
         // The credit is set before keep cuts the file, so -10 is lost along with its line. The
         // colour comes before the cut and is still read.
         EXPECT_EQ(SessionInfo.defaultColour, 7);
         EXPECT_EQ(timeAdjust, 0);
         EXPECT_STREQ(SessionInfo.lastScanDate, "");
     }},
    {"ConferencesLineOf300IsSkippedWhole",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::CONFERENCES, std::string(300, '7')); },
     [] {
         // The fields after the long line hold their usual values, so no remainder of the 300
         // characters was taken for the next line.
         EXPECT_STREQ(SessionInfo.expirationDate, "12/31/99");
         EXPECT_EQ(SessionInfo.recordNumber, 17);
         EXPECT_EQ(SessionInfo.messagesLeft, 4);
     }},
    {"NameLineOver97LeavesItsRemainderAsLocation",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::USER_NAME, std::string(120, 'A')); },
     [] {
         // The 120 letters are split 98 and 22. The first read drops its last character as if it
         // were the line end, and the name is then cut to 32. The other 22 are read as the
         // location, so each later line lands one field late: the location line in homePhone and
         // the business phone in password.
         EXPECT_EQ(std::string(SessionInfo.userName), std::string(32, 'A'));
         EXPECT_EQ(std::string(SessionInfo.firstName), "A" + std::string(24, 'a'));
         EXPECT_EQ(std::string(SessionInfo.location), std::string(22, 'A'));
         EXPECT_STREQ(SessionInfo.homePhone, "ANYTOWN, USA");
         EXPECT_STREQ(SessionInfo.password, "555-765-4321");
     }},
    {"LongTokensAreCutAtTheirFields",
     [](DropFile& d, ConfigFile&, TestMachine&) {
         d.set(L::MAIN_DIR, std::string(60, 'M'));
         d.set(L::SYSOP_NAME, std::string(40, 'S') + " OTHER");
     },
     [] {
         // Of the 60 letters 49 are kept and the rest thrown away; if they stayed in the input,
         // genDirectory would receive them.
         EXPECT_EQ(std::string(SessionInfo.mainDirectory), std::string(49, 'M'));
         EXPECT_STREQ(SessionInfo.genDirectory, "C:\\BBS\\GEN");
         // Only the first word of the sysop line is used, cut to 15. OTHER must be skipped too, or
         // it would turn up as the alias.
         EXPECT_EQ(std::string(SessionInfo.operatorName), std::string(15, 'S'));
         EXPECT_STREQ(SessionInfo.aliasName, "JOHNNY");
     }},
    {"UnixLineEndsWithoutAFinalOne",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.lineEnd("\n").finalLineEnd(false); },
     [] {
         EXPECT_EQ(SessionInfo.messagesLeft, 4);
         // The text is the same as with the fixture's usual line ends, so the field holds a single
         // newline in both cases.
         EXPECT_STREQ(SessionInfo.eventTime, "00:30\n");
     }},
    {"NotANumberShiftsTheLaterReads",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::CONNECT_RATE, "fast"); },
     [] {
         // A failed numeric read stores 0 and leaves the word where it is, so the data bits fail
         // on the same "fast".
         EXPECT_EQ(SessionInfo.connectRate, 0);
         EXPECT_EQ(SessionInfo.callerDataBits, 0);
         EXPECT_EQ(SessionInfo.portRate, 0);  // line 5's read took "fast"
         // Lines 3 to 6 went to the four flags, so line 7 stands as the name.
         EXPECT_STREQ(SessionInfo.userName, "N");
     }},
    // A BBS that leaves lines 23 to 25, 27, 33 and 34 empty: the lines up to 22 are read
    // as written; each word read after an empty line takes a later line.
    {"EmptyLinesShiftTheWordReadsAfterThem",
     [](DropFile& d, ConfigFile&, TestMachine&) {
         for (int line : {23, 24, 25, 27, 33, 34}) d.set(static_cast<L::Line>(line), "");
     },
     [] {
         EXPECT_STREQ(SessionInfo.userName, "JOHN SMITH");
         EXPECT_EQ(SessionInfo.minutesLeft, 60);
         EXPECT_EQ(ansiMode, 1);
         EXPECT_EQ(pageLength, 23);
         EXPECT_STREQ(SessionInfo.expirationDate, "5");  // line 28
         EXPECT_EQ(SessionInfo.recordNumber, 12);        // line 29
         EXPECT_EQ(SessionInfo.totalUploads, 1000);      // line 31
         EXPECT_EQ(SessionInfo.totalDownloads, 1);       // line 32's date, up to its slash
         // The previous number stopped at the date's slash, so this read meets no digit and gives
         // 0.
         EXPECT_EQ(SessionInfo.dailyDownloadK, 0);
         EXPECT_STREQ(SessionInfo.mainDirectory, "SYSOP");  // line 35, both words
         EXPECT_STREQ(SessionInfo.genDirectory, "NAME");
         EXPECT_STREQ(SessionInfo.operatorName, "JOHNNY");  // the caller's alias
         EXPECT_STREQ(SessionInfo.aliasName, "00:30");
         EXPECT_EQ(SessionInfo.nodeNumber, 1);  // record locking read from line 41
         EXPECT_EQ(SessionInfo.defaultColour, 0);
         EXPECT_EQ(timeAdjust, 12);  // line 43's date, up to its slash
     }},
    {"EmptyFileIsReadWithoutComplaint", [](DropFile& d, ConfigFile&, TestMachine&) { d.keep(0); },
     [] {
         // No port line means no local marker, so an empty file counts as a remote session. Its
         // result is still 0; only a missing file gives 1.
         EXPECT_EQ(localMode, 0);
         EXPECT_STREQ(SessionInfo.userName, "");
         EXPECT_EQ(SessionInfo.defaultColour, 14);
         EXPECT_EQ(SessionInfo.nodeNumber, 0);
     }},
    // A page length beyond 16 bits is the longest page there is, not its low 16 bits
    // (99999 would be -31073, every line a prompt); the number after it is still read.
    {"PageLengthPastTheFieldIsItsLargest",
     [](DropFile& d, ConfigFile&, TestMachine&) {
         d.set(L::PAGE_LENGTH, "99999");
         // This line directly follows the page length, so it would be misread if any of the
         // surplus digits were left behind.
         d.set(static_cast<L::Line>(22), "Y");  // expert mode
     },
     [] {
         // The limit has to apply to the whole number. In the case below, -4294967297 is -(2^32) -
         // 1 and its low bits alone would read as -1, yet -32768 is expected.
         EXPECT_EQ(pageLength, 32767);
         EXPECT_EQ(SessionInfo.expertMode, 1);
     }},
    {"PageLengthOfTwentyDigitsIsItsLargest",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::PAGE_LENGTH, "99999999999999999999"); },
     [] { EXPECT_EQ(pageLength, 32767); }},
    {"PageLengthBelowTheFieldIsItsSmallest",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::PAGE_LENGTH, "-4294967297"); },
     [] { EXPECT_EQ(pageLength, -32768); }},
    {"PageLengthMinusOneStays",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::PAGE_LENGTH, "-1"); },
     [] { EXPECT_EQ(pageLength, -1); }},
    {"CtrlZEndsTheFileInTheBasePart",
     [](DropFile& d, ConfigFile&, TestMachine&) { d.set(L::USER_NAME, "JOHN\x1aSMITH"); },
     [] {
         // In a text-mode read 1Ah ends the file, so the name read gets JOHN without a line end.
         // The last character is removed all the same, which leaves JOH, and the later fields stay
         // empty or 0.
         EXPECT_STREQ(SessionInfo.userName, "JOH");
         EXPECT_STREQ(SessionInfo.location, "");
         EXPECT_EQ(SessionInfo.securityLevel, 0);
     }},
};

// GateFixture is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DropFileRead : public GateFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropFileRead, FillsSessionInfo) {
    // Runs before runWithFiles so that the edited files are the ones the program reads.
    GetParam().setup(dropFile, config, machine);
    int16_t result = -1;
    int code = runWithFiles([&] {
        // Must come before readDropFile, which takes no arguments and depends on the
        // configuration, as the PCBoard case shows.
        readConfigHead(configPath.c_str());
        result = readDropFile();
    });
    // If the run ended some other way, the globals would say nothing about the reader, so the
    // checks are not reached.
    ASSERT_EQ(code, int{TestMachine::kReturned});
    EXPECT_EQ(result, 0);
    GetParam().check();
}

INSTANTIATE_TEST_SUITE_P(Cases, DropFileRead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GateFixture, MissingDropFileReadsAsOneWithTheNamesEmptied) {
    // Stops the fixture from supplying its own drop file, so there is none to open.
    writeDropFile = false;
    int16_t result = -1;
    int code = runWithFiles([&] {
        readConfigHead(configPath.c_str());
        result = readDropFile();
    });
    ASSERT_EQ(code, int{TestMachine::kReturned});
    // The caller can tell a missing file (1) from an empty one (0), although both leave the name
    // empty and the colour at 14.
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(SessionInfo.userName, "");
    EXPECT_EQ(SessionInfo.defaultColour, 14);
}

}  // namespace

namespace {

// Bytes of every value and no line end anywhere: each field ends within its capacity.
TEST_F(GateFixture, BinaryFileWithoutLineEndsOverrunsNoField) {
    std::string junk = withoutLineEnds(pseudoRandomBytes(20000), 'q');
    // Also needed here, so that the junk written to dropFilePath is what gets read.
    writeDropFile = false;
    machine.writeFile(dropFilePath, junk);
    int16_t result = -1;
    runWithFiles([&] {
        readConfigHead(configPath.c_str());
        result = readDropFile();
    });
    // The run's exit code is not kept. A 0 in place of the initial -1 shows that the reader came
    // back.
    EXPECT_EQ(result, 0);
    // The bounds are the same cuts as in the cases above: 32 for the name, 25 for the first name,
    // 97 for a whole line, 49 for a directory and 15 for the operator. strlen also relies on each
    // field being terminated.
    EXPECT_LE(strlen(SessionInfo.userName), 32u);
    EXPECT_LE(strlen(SessionInfo.firstName), 25u);
    EXPECT_LE(strlen(SessionInfo.businessPhone), 97u);
    EXPECT_LE(strlen(SessionInfo.mainDirectory), 49u);
    EXPECT_LE(strlen(SessionInfo.operatorName), 15u);
    EXPECT_LE(strlen(SessionInfo.lastScanDate), 11u);
}

}  // namespace
