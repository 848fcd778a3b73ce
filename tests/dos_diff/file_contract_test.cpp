// The DOS file contract on both PCs: the same checks (tests/dos_diff/programs/files.cpp) run
// on the emulated PC and in DOSBox must write the same transcript, and that transcript is
// the contract the program relies on.
#include <gtest/gtest.h>

#include <future>

#include "tests/dos_diff/two_builds.h"

namespace {

// The order and labels here must follow files.cpp line for line, because the whole text is
// compared at once. The bare numbers are DOS error codes (2 file not found, 3 path not found, 5
// access denied, 12 bad access mode, 80 file exists) or byte values: 116 is 't' and 111 is 'o'.
const char CONTRACT[] = "text write, read as bytes: one<0d><0a>two<0d><0a> [end]\n"
                        "text write, read as text: one<0a>two<0a> [end]\n"
                        "ctrl-z, read as text: x<0a>y<0d>z [end]\n"
                        "ctrl-z, read as bytes: x<0d><0a>y<0d>z<1a>after<0d><0a> [end]\n"
                        "missing file: 2\n"
                        "missing directory: 3\n"
                        "empty name: 2\n"
                        "bad mode: 12\n"
                        "create new over a file: 80\n"
                        "  the file is untouched: one<0d><0a>two<0d><0a> [end]\n"
                        "create new, no file there: created\n"
                        "  what it holds: 9999<0d><0a> [end]\n"
                        "rename onto a file: 5\n"
                        "  the file there is untouched: one<0d><0a>two<0d><0a> [end]\n"
                        "  the file renamed stays: 9999<0d><0a> [end]\n"
                        "rename to a free name: 0\n"
                        "  the new name holds it: 9999<0d><0a> [end]\n"
                        "  the old name is gone: 2\n"
                        "rename a missing file: 2\n"
                        "remove a file: 0\n"
                        "remove it again: 2\n"
                        "handle open, read-only deny-none: 0\n"
                        "handle open of a missing file: 2\n"
                        "fgets keeps size - 1 bytes: one\n"
                        "fgets takes the rest of the line: <0a>\n"
                        "ungetc gives the byte back: 116\n"
                        "end of file: 1\n"
                        "rewind clears the end: 0\n"
                        "  and reads from the start: 111\n"
                        "fprintf of 300 characters: 300\n";

// The transcript is a text file: CR LF on disk, LF as read back here.
std::string lines(std::string text) {
    std::string out;
    // Dropping each CR hides only the transcript's own line ends. A CR that a check found in a
    // file is spelled <0d> in plain characters, so it still counts in the comparison.
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

TEST(FileContract, BothPlatformsKeepTheDosFileContract) {
    std::string missing = dosBoxMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    // The drive starts with nothing on it: the checks make their own files, and names such as
    // NOSUCH.TXT must not exist.
    DriveSetup empty = [](const GateDirectory&) {};
    CallScript script;
    script.dosCommand = "FILES.COM RESULT.TXT";
    // The lambda holds references to empty and script, so both must stay unchanged and in scope
    // until dos.get() returns.
    auto dos = std::async(std::launch::async, [&] { return runInDosBox(empty, script); });
    CallOutcome onLinux = runProgramOnLinux(empty, TOLVEK_FILE_CONTRACT, {"RESULT.TXT"});
    CallOutcome onDos = dos.get();
    // An exit code of 255 means no transcript name arrived, 254 that the transcript could not be
    // opened.
    EXPECT_EQ(onLinux.exitCode, 0);
    EXPECT_EQ(onDos.exitCode, 0);
    // Each side is held against the contract itself, so a failure shows which platform left it.
    EXPECT_EQ(lines(onLinux.file("RESULT.TXT")), CONTRACT);
    EXPECT_EQ(lines(onDos.file("RESULT.TXT")), CONTRACT);
}

}  // namespace
