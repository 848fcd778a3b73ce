// Figures for the gate's spine on the test machine: reading DOOR.SYS, drawing random numbers,
// and one whole local call from the configuration to the exit code.
#include <stdio.h>

#include <chrono>
#include <string>

#include "gate/gate_config.h"
#include "platform/testing/test_machine.h"
#include "session/session_info.h"
#include "tests/support/program/gate_files.h"
#include "util/random.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void dropFileReads(TestMachine& tm) {
    const int reads = 2000;
    auto start = std::chrono::steady_clock::now();
    tm.run([&] {
        readConfigHead("TOLVEK.CNF");
        for (int i = 0; i < reads; i++) readDropFile();
    });
    double seconds = secondsSince(start);
    printf("drop-file read: %.1f us — %d reads of a 52-line DOOR.SYS in one run, wall time "
           "divided by the reads\n",
           seconds * 1e6 / reads, reads);
}

void randomDraws(TestMachine& tm) {
    const int draws = 1000000;
    int64_t sum = 0;
    auto start = std::chrono::steady_clock::now();
    tm.run([&] {
        randomSeed();
        for (int i = 0; i < draws; i++) sum += randomNext();
    });
    double seconds = secondsSince(start);
    printf("random draw: %.1f ns — %d randomNext calls after one seed (sum %lld), wall time "
           "divided by the draws\n",
           seconds * 1e9 / draws, draws, (long long)sum);
}

// The text file is missing, so the call goes straight to the banner and the notice: 36 ticks
// of virtual time that the idle machine should pass without spending wall time on them.
void wholeLocalCall(TestMachine& tm) {
    double virtualStart = tm.secondsSinceStart();
    auto start = std::chrono::steady_clock::now();
    int code = tm.runMain({});
    double wall = secondsSince(start);
    printf("denied local call: %.2f ms — tolvek from the configuration to exit code %d with the "
           "text file missing, wall time of runMain for %.2f s of virtual time\n",
           wall * 1e3, code, tm.secondsSinceStart() - virtualStart);
}

}  // namespace

int main() {
    TestMachine tm;
    tm.writeFile("TOLVEK.CNF", ConfigFile().text());
    tm.writeFile("BBS/DOOR.SYS", DropFile().text());
    dropFileReads(tm);
    randomDraws(tm);
    wholeLocalCall(tm);
    return 0;
}
