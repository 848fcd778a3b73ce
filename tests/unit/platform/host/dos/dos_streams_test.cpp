// Streams in text and byte mode: CR LF and Ctrl-Z on the way in, CR LF on the way out,
// create-new leaving an existing file alone, and memory that runs short when told to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/testing/test_machine.h"

namespace {

// One line end of each kind, then Ctrl-Z with text behind it. The literal is split after \x1A
// because a hex escape takes every hex digit that follows, and the a of "after" is one.
const char kMixedEnds[] = "one\r\ntwo\nthree\rfour\r\n\x1A"
                          "after the end\r\n";

// size may be at most 80, the length of buf. A line longer than size - 1 bytes would come back as
// several entries.
std::vector<std::string> readLines(DosFile* f, int size = 80) {
    std::vector<std::string> lines;
    char buf[80];
    while (dosFgets(buf, size, f)) lines.push_back(buf);
    return lines;
}

std::string readBytes(DosFile* f) {
    std::string bytes;
    // c is an int so that a byte 0xFF, read as 255, is not taken for the end, which is negative.
    for (int c; (c = dosFgetc(f)) >= 0;) bytes += static_cast<char>(c);
    return bytes;
}

TEST(DosStreams, TextModeReadsCrLfAsLfAndStopsAtCtrlZ) {
    TestMachine pc;
    pc.writeFile("DOOR.SYS", kMixedEnds);
    pc.run([&] {
        DosFile* f = dosFopen("DOOR.SYS", "r");
        ASSERT_NE(f, nullptr);
        // The bare LF ends a line just as CR LF does, while the bare CR stays inside its line, so
        // the four marks before the Ctrl-Z give three lines.
        EXPECT_EQ(readLines(f), (std::vector<std::string>{"one\n", "two\n", "three\rfour\n"}));
        EXPECT_TRUE(dosFeof(f));
        EXPECT_EQ(dosFgetc(f), -1);  // still the end: nothing after the Ctrl-Z is text

        dosRewind(f);
        EXPECT_FALSE(dosFeof(f));
        char buf[4];
        ASSERT_NE(dosFgets(buf, sizeof buf, f), nullptr);  // at most size - 1 bytes
        EXPECT_STREQ(buf, "one");
        EXPECT_EQ(dosFgetc(f), '\n');
        EXPECT_EQ(dosUngetc('X', f), 'X');
        EXPECT_EQ(dosFgetc(f), 'X');
        EXPECT_EQ(dosFgetc(f), 't');
        EXPECT_EQ(dosFclose(f), 0);
    });
}

// A read buffer of three bytes puts CRs at its end, so a CR LF pair is split between fills.
TEST(DosStreams, CrLfSplitAcrossBufferFillsIsStillOneLineEnd) {
    TestMachine pc;
    pc.writeFile("NAMES.LST", "ab\r\ncd\r\r\nef\r");
    pc.run([&] {
        DosFile* f = dosFopen("NAMES.LST", "rt");
        char buffer[3];
        ASSERT_EQ(dosSetBuffer(f, buffer, sizeof buffer), 0);
        // Taken three at a time the file is ab CR, LF cd, CR CR LF and ef CR. Only a CR directly
        // before LF is dropped: the first of the doubled CRs stays, and so does the last one, with
        // nothing after it.
        EXPECT_EQ(readBytes(f), "ab\ncd\r\nef\r");
        dosFclose(f);
    });
}

// Block reads give what byte reads give, whatever the blocks' size and the buffer's: CRs at
// the ends of blocks and buffers, CR CR LF, a lone CR, a push-back, the Ctrl-Z's end, and
// lines longer than the sixteen bytes a block read looks at together.
TEST(DosStreams, BlockReadsGiveWhatByteReadsGive) {
    std::string text;
    for (int i = 0; i < 300; i++)
        text += i % 7 == 0    ? "a\r\r\n"
                : i % 5 == 0  ? "b\rc\n"
                : i % 11 == 0 ? "a line of more than thirty-two bytes\r\n"
                              : "line\r\n";
    text += "\r\x1A after the end\r\n";
    TestMachine pc;
    pc.writeFile("LIST.TXT", text);
    pc.run([&] {
        for (const char* mode : {"rt", "rb"}) {
            DosFile* f = dosFopen("LIST.TXT", mode);
            std::string expected = readBytes(f);
            dosFclose(f);
            for (size_t bufferSize : {0, 3, 64}) {
                for (size_t block : {1, 2, 5, 13, 512, 100000}) {
                    f = dosFopen("LIST.TXT", mode);
                    std::vector<char> buffer(bufferSize);
                    if (bufferSize) {
                        ASSERT_EQ(dosSetBuffer(f, buffer.data(), bufferSize), 0);
                    }
                    EXPECT_EQ(dosFgetc(f), expected[0]);
                    EXPECT_EQ(dosUngetc(expected[0], f), expected[0]);
                    std::string got;
                    std::vector<char> out(block);
                    for (size_t n; (n = dosFread(out.data(), 1, block, f)) > 0;)
                        got.append(out.data(), n);
                    EXPECT_EQ(got, expected)
                        << mode << " buffer " << bufferSize << " block " << block;
                    EXPECT_TRUE(dosFeof(f));
                    dosFclose(f);
                }
            }
        }
    });
}

TEST(DosStreams, ByteModeReadsEveryByteAsItIs) {
    TestMachine pc;
    pc.writeFile("GATE.TXT", kMixedEnds);
    pc.run([&] {
        DosFile* f = dosFopen("GATE.TXT", "rb");
        std::vector<char> big(4096);
        ASSERT_EQ(dosSetBuffer(f, big.data(), big.size()), 0);
        EXPECT_EQ(readBytes(f), std::string(kMixedEnds, sizeof kMixedEnds - 1));
        dosFclose(f);
    });
}

TEST(DosStreams, TextModeWritesLfAsCrLfAndByteModeWritesItAsIs) {
    TestMachine pc;
    std::string longLine(700, 'n');  // more than one write buffer
    pc.run([&] {
        DosFile* text = dosFopen("ACCESS.LST", "w");
        dosFputs("9999\n", text);
        dosFprintf(text, "%s %d\n", "SYSOP", 7);
        dosFputc('\n', text);
        dosFputs(longLine.c_str(), text);
        EXPECT_EQ(dosFclose(text), 0);
        DosFile* bytes = dosFopen("RAW.BIN", "wb");
        dosFputs("a\nb\r\n", bytes);
        dosFclose(bytes);
    });
    // Each LF became CR LF, the lone one from dosFputc included, but closing adds none after
    // longLine. In RAW.BIN the CR LF did not grow to CR CR LF.
    EXPECT_EQ(pc.readFile("ACCESS.LST"), "9999\r\nSYSOP 7\r\n\r\n" + longLine);
    EXPECT_EQ(pc.readFile("RAW.BIN"), "a\nb\r\n");
}

TEST(DosStreams, CreateNewLeavesAnExistingFileUntouched) {
    TestMachine pc;
    pc.writeFile("ACCESS.LST", "JOHN DOE\r\n");
    pc.run([&] {
        EXPECT_EQ(dosFopen("C:\\access.lst", "wtx"), nullptr);  // found whatever its case
        EXPECT_EQ(dosLastError(), DOS_ERR_FILE_EXISTS);
        DosFile* fresh = dosFopen("NEW.LST", "wtx");
        // A failed ASSERT returns from this lambda only, so the file contents below are still
        // compared.
        ASSERT_NE(fresh, nullptr);
        dosFputs("9999\n", fresh);
        dosFclose(fresh);
    });
    EXPECT_EQ(pc.readFile("ACCESS.LST"), "JOHN DOE\r\n");
    EXPECT_EQ(pc.readFile("NEW.LST"), "9999\r\n");
}

TEST(DosStreams, FailedOpensTellTheirDosError) {
    TestMachine pc;
    pc.writeFile("DOORS/README", "r");
    // A missing directory is told apart from a missing file, and a directory is refused for
    // reading and writing alike. The last two rows name an existing file, so it is the mode that
    // is refused.
    struct Case {
        const char* path;
        const char* mode;
        int error;
    } cases[] = {
        {"MISSING.CNF", "r", DOS_ERR_FILE_NOT_FOUND},
        {"NODIR\\NEW.LST", "w", DOS_ERR_PATH_NOT_FOUND},
        {"DOORS", "w", DOS_ERR_ACCESS_DENIED},
        {"DOORS", "r", DOS_ERR_ACCESS_DENIED},
        {"DOORS\\README", "a", DOS_ERR_INVALID_ACCESS},
        {"DOORS\\README", "rx", DOS_ERR_INVALID_ACCESS},
    };
    pc.run([&] {
        for (const Case& c : cases) {
            EXPECT_EQ(dosFopen(c.path, c.mode), nullptr) << c.path << " " << c.mode;
            EXPECT_EQ(dosLastError(), c.error) << c.path << " " << c.mode;
        }
    });
}

TEST(DosStreams, AClosedStreamIsRefusedNotUsed) {
    TestMachine pc;
    pc.writeFile("GATE.CNF", "x\n");
    pc.run([&] {
        // f still holds the closed stream's address, and each call below must recognise it and
        // answer with its own failure value.
        DosFile* f = dosFopen("GATE.CNF", "r");
        ASSERT_EQ(dosFclose(f), 0);
        char buf[8];
        EXPECT_EQ(dosFclose(f), -1);
        EXPECT_EQ(dosFgetc(f), -1);
        EXPECT_EQ(dosFgets(buf, sizeof buf, f), nullptr);
        EXPECT_EQ(dosFputs("x", f), -1);
    });
}

// Delete file: the file goes, with the name's letter case found as for an open; a missing
// name and a directory are told apart as DOS tells them.
TEST(DosRemove, DeletesAFileAndRefusesWhatIsNone) {
    TestMachine pc;
    pc.writeFile("LISTS/access.lst", "9999\r\n");
    pc.run([&] {
        EXPECT_EQ(dosRemove("LISTS\\ACCESS.LST"), DOS_OK);
        // The second try shows that the first deleted the file, and that the error is both
        // returned and kept.
        EXPECT_EQ(dosRemove("LISTS\\ACCESS.LST"), DOS_ERR_FILE_NOT_FOUND);
        EXPECT_EQ(dosLastError(), DOS_ERR_FILE_NOT_FOUND);
        EXPECT_EQ(dosRemove("LISTS"), DOS_ERR_ACCESS_DENIED);
        EXPECT_EQ(dosRemove(""), DOS_ERR_FILE_NOT_FOUND);
    });
    EXPECT_FALSE(pc.fileExists("LISTS/access.lst"));
    EXPECT_TRUE(pc.fileExists("LISTS"));
}

TEST(DosMemory, TheNthAllocationFailsOnce) {
    TestMachine pc;
    pc.failAllocation(2);
    pc.run([&] {
        void* first = dosAlloc(1200);
        void* second = dosAlloc(4096);
        // Same size as the failed request, so it is the count and not the size that made the
        // second fail. dosLastError is read after this success, which must leave the error
        // standing.
        void* third = dosAlloc(4096);
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(dosLastError(), DOS_ERR_NO_MEMORY);
        EXPECT_NE(third, nullptr);
        dosFree(first);
        dosFree(third);
        dosFree(nullptr);
    });
}

}  // namespace
