// The receive ring's tail has two writers: comGetByte taking a byte, and the receive
// interrupt dropping the oldest byte when the ring overflows. An interrupt inside the take
// that overflows the ring must not have its tail put back. Such an interrupt lands on the
// DOS build only, and only now and then: PREEMPT.COM makes it land every time, holding
// TOLVEK.COM up for a while at the take's first instruction after the tail is read
// whenever interrupts are on there, while the caller's flood comes in and overflows the
// ring. A take with interrupts masked is never held.
//
// The flood is filler the yes/no prompt ignores without a sound, the answer N, then 1,001
// bytes more: a ring that keeps its newest 1,199 bytes always keeps the answer, however
// slowly it was drained, so both builds send the caller the same bytes and end with 0. A
// tail put back after the overflow leaves the ring holding (bytes that came - 1) mod 1,200
// bytes, about a thousand of the newest: the N is gone and the last line end answers Y.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <future>

#include "tests/dos_diff/two_builds.h"
#include "tests/support/program/gate_files.h"

namespace {

const char CALLER_YES_NO[] = "/n): ";
const char FILLER = '\x01';  // not printable: lineInput ignores it without an echo
const size_t RING_KEEPS = 1199;

// PREEMPT.COM's four offsets: comGetByte, and its take, as the link gave them.
std::string takeWindow() {
    std::ifstream in(TOLVEK_DOS_DIR "/helpers/take_window.txt");
    std::string from, to, takeFrom, takeTo;
    in >> from >> to >> takeFrom >> takeTo;
    return from + " " + to + " " + takeFrom + " " + takeTo;
}

}  // namespace

TEST(ReceiveRing, AFloodWhileTheTakeIsHeldUpKeepsTheNewestBytes) {
    std::string missing = dosBoxMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    DriveSetup setup = [](const GateDirectory& dir) {
        dir.writeGateFiles(ConfigFile().mode(1), DropFile().remote(2, 38400), "NOTICE.TXT",
                           "Members only.\r\n");
    };
    std::string flood = std::string(RING_KEEPS, FILLER) + "n\r" + std::string(1000, FILLER) + "\r";
    CallScript script = remoteCall({callerTypes(CALLER_YES_NO, flood)});
    CallScript held = script;
    held.dosCommand = "PREEMPT.COM " + takeWindow() + " C:\\TOLVEK.COM";
    auto dos = std::async(std::launch::async, [&] { return runInDosBox(setup, held); });
    CallOutcome onLinux = runOnLinux(setup, script);
    CallOutcome onDos = dos.get();

    EXPECT_EQ(onLinux.exitCode, 0);
    EXPECT_EQ(onDos.exitCode, 0);
    EXPECT_EQ(onDos.received, onLinux.received);
    EXPECT_NE(onLinux.received.find("Returning to"), std::string::npos) << onLinux.received;
    // The program was watched inside comGetByte's take: held there when interrupts were on,
    // passed over when they were masked.
    std::istringstream counts(onDos.file("HITS.TXT"));
    int takes = 0, masked = 0, holds = 0;
    counts >> takes >> masked >> holds;
    EXPECT_GT(masked + holds, 0) << onDos.file("HITS.TXT");
    RecordProperty("Takes", takes);
    RecordProperty("MaskedTakes", masked);
    RecordProperty("Holds", holds);
}
