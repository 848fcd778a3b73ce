// The ten-line configuration read in its two stages, case by case: each case is the file's
// bytes and GateConfig as a line "dir|name|pcboard|irq|base|text|message|mode|password|list".
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <ostream>
#include <string>

#include "gate/gate_config.h"
#include "platform/testing/test_machine.h"
#include "tests/support/program/junk_bytes.h"

namespace {

// Checks how the bytes of a configuration file end up in the global GateConfig. For each case a
// fresh TestMachine gets the bytes as TOLVEK.CNF, readConfigHead hands its DosFile on to
// readConfigTail, and configAsLine flattens the filled fields into one string to compare with the
// expected one. Two further tests cover a missing file and a single overlong line of junk.
std::string visible(const char* s) {
    std::string out;
    // The message keeps the line feed that ended its line, so it is spelled out as a backslash and
    // an n; a message that lost it then differs visibly.
    for (; *s; s++) out += *s == '\n' ? std::string("\\n") : std::string(1, *s);
    return out;
}

// Fields stand in the order of the file's lines, and the base is printed in hex without a prefix,
// so 2E8 and 0x2E8 in a file both give "2E8".
std::string configAsLine() {
    char numbers[64];
    snprintf(numbers, sizeof numbers, "|%d|%d|%X|", GateConfig.pcboardBbs, GateConfig.comIrq,
             GateConfig.comBase);
    return std::string(GateConfig.dropFileDir) + "|" + GateConfig.bbsName + numbers +
           GateConfig.textFile + "|" + visible(GateConfig.proceedMessage) + "|" +
           std::to_string(GateConfig.gateMode) + "|" + GateConfig.gatePassword + "|" +
           GateConfig.accessListFile;
}

struct ConfigCase {
    const char* name;
    std::string bytes;
    std::string expected;
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

const std::string kPlain =
    "C:\\BBS\r\nMy BBS\r\n0\r\n5\r\n2E8\r\nNOTICE.TXT\r\nGo on.\r\n2\r\nSESAME\r\nACCESS.LST\r\n";
// Fills the message to its limit of 79, which leaves no room for the line feed; the expected text
// therefore has no \n after it.
const std::string k79(79, 'm');
// As the password line, 98 of the 120 characters are used up and 97 kept; the other 22 are read as
// line ten, so A.LST is never reached.
const std::string k120(120, 'p');

// Number reads skip blank lines, text line reads do not. With line three blank, the flag takes 5
// and becomes 1, the IRQ takes the 2 of 2E8, the base finds no hex digit in NOTICE.TXT and stays
// 0, the text file is "Go", the message "2", the mode 0 from SESAME, the password ACCESS.LST, and
// nothing is left for the list. Out-of-range numbers keep their low 16 bits: 65539 gives 3, hex
// 12345 gives 2345, and 99999999999 gives -6145.
const ConfigCase kCases[] = {
    {"TenPlainLines", kPlain, "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|Go on.\\n|2|SESAME|ACCESS.LST"},
    {"CommentsBehindValuesAreDropped",
     "C:\\BBS ; drop dir\r\nMy BBS ; kept\r\n1 pcboard\r\n5 irq\r\n2E8 base\r\n"
     "NOTICE.TXT the file\r\nGo on.\r\n3 list\r\nSESAME\r\nACCESS.LST the list\r\n",
     "C:\\BBS|My BBS ; kept|1|5|2E8|NOTICE.TXT|Go on.\\n|3|SESAME|ACCESS.LST"},
    {"HexBaseWithPrefix",
     "C:\\BBS\r\nMy BBS\r\n0\r\n5\r\n0x2E8\r\nNOTICE.TXT\r\nGo "
     "on.\r\n2\r\nSESAME\r\nACCESS.LST\r\n",
     "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|Go on.\\n|2|SESAME|ACCESS.LST"},
    {"BlankLineThreeShiftsTheNumbersUp",
     "C:\\BBS\r\nMy BBS\r\n\r\n5\r\n2E8\r\nNOTICE.TXT\r\nGo on.\r\n2\r\nSESAME\r\nACCESS.LST\r\n",
     "C:\\BBS|My BBS|1|2|0|Go|2\\n|0|ACCESS.LST|"},
    {"LettersForTheFlagLeaveItOffAndTheLinesInStep",
     "C:\\BBS\r\nMy BBS\r\nyes\r\n5\r\n2E8\r\nNOTICE.TXT\r\nGo "
     "on.\r\n2\r\nSESAME\r\nACCESS.LST\r\n",
     "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|Go on.\\n|2|SESAME|ACCESS.LST"},
    {"MessageOf79CharactersLosesItsLineFeedToTheModeRead",
     "C:\\BBS\r\nMy BBS\r\n0\r\n5\r\n2E8\r\nNOTICE.TXT\r\n" + k79 + "\r\n2\r\nSESAME\r\nA.LST\r\n",
     "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|" + k79 + "|2|SESAME|A.LST"},
    {"EmptyPasswordLine",
     "C:\\BBS\r\nMy BBS\r\n0\r\n5\r\n2E8\r\nNOTICE.TXT\r\nGo on.\r\n2\r\n\r\nACCESS.LST\r\n",
     "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|Go on.\\n|2||ACCESS.LST"},
    {"FileEndingAfterLineThreeKeepsTheRestAtTheirStart", "C:\\BBS\r\nMy BBS\r\n1\r\n",
     "C:\\BBS|My BBS|1|0|0|||0||"},
    {"EmptyFile", "", "||0|0|0|||0||"},
    {"UnixLineEndsAndNoFinalLineEnd",
     "C:\\BBS\nMy BBS\n0\n5\n2E8\nNOTICE.TXT\nGo on.\n2\nSESAME\nACCESS.LST",
     "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|Go on.\\n|2|SESAME|ACCESS.LST"},
    {"CtrlZEndsTheFile", "C:\\BBS\r\nMy BBS\r\n0\r\n5\r\n2E8\r\nNOT\x1aICE.TXT\r\nGo on.\r\n2\r\n",
     "C:\\BBS|My BBS|0|5|2E8|NOT||0||"},
    {"LongWordsAreCutAtTheirFields",
     std::string(60, 'd') + "\r\n" + std::string(70, 'b') + "\r\n0\r\n5\r\n2E8\r\n" +
         std::string(20, 't') + "\r\nGo on.\r\n2\r\nSESAME\r\n" + std::string(90, 'a') + "\r\n",
     std::string(49, 'd') + "|" + std::string(58, 'b') + "|0|5|2E8|" + std::string(15, 't') +
         "|Go on.\\n|2|SESAME|" + std::string(81, 'a')},
    {"PasswordLineOver98LosesItsLastCharacterAndGoesOnAsLineTen",
     "C:\\BBS\r\nMy BBS\r\n0\r\n5\r\n2E8\r\nNOTICE.TXT\r\nGo on.\r\n2\r\n" + k120 + "\r\nA.LST\r\n",
     "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|Go on.\\n|2|" + std::string(97, 'p') + "|" +
         std::string(22, 'p')},
    {"LoneSignIsNoNumberAndTheModeStaysNoticeOnly",
     "C:\\BBS\r\nMy BBS\r\n0\r\n5\r\n2E8\r\nNOTICE.TXT\r\nGo on.\r\n-\r\nSESAME\r\nACCESS.LST\r\n",
     "C:\\BBS|My BBS|0|5|2E8|NOTICE.TXT|Go on.\\n|0|SESAME|ACCESS.LST"},
    {"NumbersOutOfRangeWrapToTheirWidth",
     "C:\\BBS\r\nMy BBS\r\n0\r\n65539\r\n12345\r\nNOTICE.TXT\r\nGo "
     "on.\r\n99999999999\r\nS\r\nL\r\n",
     "C:\\BBS|My BBS|0|3|2345|NOTICE.TXT|Go on.\\n|" +
         std::to_string((int16_t)(uint32_t)99999999999ull) + "|S|L"},
    {"BinaryBytesAreTakenAsText",
     std::string("C:\\B\x01S\r\n\xff\xfe\x80\r\n0\r\n5\r\n2E8\r\nN.TXT\r\nGo\r\n2\r\nS\r\nL\r\n"),
     "C:\\B\x01S|\xff\xfe\x80|0|5|2E8|N.TXT|Go\\n|2|S|L"},
};

class ConfigRead : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigRead, FillsGateConfig) {
    TestMachine machine;
    machine.writeFile("TOLVEK.CNF", GetParam().bytes);
    int code = machine.run([] {
        // The tail read goes on where the head read stopped, so both must use the same DosFile, in
        // this order.
        DosFile* file = readConfigHead("TOLVEK.CNF");
        readConfigTail(file);
    });
    EXPECT_EQ(code, int{TestMachine::kReturned});
    EXPECT_EQ(configAsLine(), GetParam().expected);
    // Not part of configAsLine, and the same for every case, even the empty file: no line of the
    // file sets it.
    EXPECT_STREQ(GateConfig.exemptName, "KEEPR");
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigRead, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFile, MissingFileIsReportedOnStandardOutputWithExitCodeOne) {
    TestMachine machine;
    int code = machine.run([] { readConfigHead("NOPE.CNF"); });
    EXPECT_EQ(code, 1);
    EXPECT_NE(machine.screenText().find("Could Not Read NOPE.CNF"), std::string::npos);
}

}  // namespace

namespace {

TEST(ConfigFile, OneLongLineOfBinaryBytesOverrunsNoField) {
    TestMachine machine;
    // The fixed seed 777 gives the same 5000 bytes on every run, so a failure can be repeated.
    std::string junk = withoutLineEnds(pseudoRandomBytes(5000, 777), ' ');
    machine.writeFile("TOLVEK.CNF", junk);
    int code = machine.run([] { readConfigTail(readConfigHead("TOLVEK.CNF")); });
    EXPECT_EQ(code, int{TestMachine::kReturned});
    // These limits are the lengths at which the cases above cut their overlong values, such as 49
    // for the directory and 97 for the password.
    EXPECT_LE(strlen(GateConfig.dropFileDir), 49u);
    EXPECT_LE(strlen(GateConfig.bbsName), 58u);
    EXPECT_LE(strlen(GateConfig.proceedMessage), 79u);
    EXPECT_LE(strlen(GateConfig.gatePassword), 97u);
    EXPECT_LE(strlen(GateConfig.accessListFile), 81u);
}

}  // namespace
