// TOLVEK_CONSOLE=dump:FILE: the final screen written as UTF-8 text, also when the program
// is ended by a signal; and the code page 437 table behind every console's drawing.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/console/cp437.h"
#include "tests/support/e2e/child_process.h"

namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct DemoRun {
    int status = -1;     // as waitpid gives it
    std::string errors;  // standard error after "ready"
};

// The console demo with TOLVEK_CONSOLE=dump:PATH, ended by SIGTERM once it has drawn.
DemoRun runDemoDumpingTo(const std::string& dump) {
    DemoRun run;
    int ready[2];
    if (pipe(ready) != 0) return run;
    ChildOptions options;
    options.errors = ready[1];
    options.environment = {{"TOLVEK_CONSOLE", "dump:" + dump}};
    pid_t child = startChild(CONSOLE_DEMO_BINARY, {CONSOLE_DEMO_BINARY}, options);
    close(ready[1]);
    if (child < 0) {
        close(ready[0]);
        return run;
    }
    char word[7] = {};
    bool drawn = read(ready[0], word, 6) == 6 && std::string(word) == "ready\n";
    EXPECT_TRUE(drawn) << word;
    if (drawn) kill(child, SIGTERM);
    char chunk[256];
    for (ssize_t n; (n = read(ready[0], chunk, sizeof chunk)) > 0;)
        run.errors.append(chunk, size_t(n));
    close(ready[0]);
    waitpid(child, &run.status, 0);
    return run;
}

TEST(DumpConsole, SigtermWritesTheScreenAndExitsWithZero) {
    char dir[] = "/tmp/tolvek-dump-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string dump = std::string(dir) + "/screen.txt";
    DemoRun run = runDemoDumpingTo(dump);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.errors, "");

    std::vector<std::string> lines = linesOf(dump);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], "          ╔═══════════════════╗");
    EXPECT_EQ(lines[3], "          ║  CONSOLE DEMO     ║");
    EXPECT_EQ(lines[6], "          ░▒▓█  ↑↓");
    EXPECT_EQ(lines[10], "ready");
    unlink(dump.c_str());
    rmdir(dir);
}

// A dump that cannot be written is named on standard error with its reason, and the exit
// status is still the program's own.
TEST(DumpConsole, AFailedDumpSaysWhyOnStandardError) {
    struct Case {
        const char* path;
        const char* reason;
    } cases[] = {
        {"/dev/full", "No space left on device"},
        {"/tmp", "Is a directory"},
    };
    for (const Case& c : cases) {
        DemoRun run = runDemoDumpingTo(c.path);
        ASSERT_TRUE(WIFEXITED(run.status)) << c.path;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << c.path;
        EXPECT_EQ(run.errors, std::string("tolvek: cannot write the screen to ") + c.path + ": " +
                                  c.reason + "\n");
    }
}

// A slip in the table would show as two characters drawn alike.
TEST(Cp437, EveryCharacterHasAGlyphOfItsOwn) {
    std::set<uint32_t> seen;
    for (int c = 1; c < 256; c++)
        EXPECT_TRUE(seen.insert(cp437::toUnicode(uint8_t(c))).second) << c;
    EXPECT_EQ(cp437::toUnicode(0x00), uint32_t(' '));
    EXPECT_EQ(cp437::toUnicode(0x18), 0x2191u);   // ↑
    EXPECT_EQ(cp437::toUnicode(0x19), 0x2193u);   // ↓
    EXPECT_EQ(cp437::toUnicode(0xC4), 0x2500u);   // ─
    EXPECT_EQ(cp437::toUnicode(0xDB), 0x2588u);   // █
    EXPECT_EQ(cp437::fromUnicode(0x00E9), 0x82);  // é typed on the terminal
    std::string text;
    cp437::appendUtf8(text, 0x2554);
    EXPECT_EQ(text, "╔");
}

}  // namespace
