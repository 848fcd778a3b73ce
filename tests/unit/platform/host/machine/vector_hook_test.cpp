// A routine hooked on a vector sees every call to it (the program's, the console driver's)
// and passes them on to the saved handler, as given or rewritten.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

namespace {
FarPtr savedVideo;
std::vector<uint8_t> functionsSeen;

// Lower-case letters written through the teletype or the cell writer come out upper case.
void shoutingHook(union REGS* r) {
    functionsSeen.push_back(r->h.ah);
    if ((r->h.ah == 0x0E || r->h.ah == 0x09) && r->h.al >= 'a' && r->h.al <= 'z') r->h.al -= 32;
    pcChain(savedVideo, r);
}

void installShoutingHook() {
    functionsSeen.clear();
    savedVideo = pcGetVector(0x10);
    pcSetVector(0x10, pcMakeHandler(shoutingHook));
}

int count(uint8_t function) {
    int n = 0;
    for (uint8_t f : functionsSeen) n += f == function;
    return n;
}
}  // namespace

TEST(VectorHook, SeesTheConsoleDriversCallsAndRewritesThem) {
    TestMachine tm;
    installShoutingHook();
    consoleWrite("ab\r\n\x1b[2J\x1b[3;1Hcd");
    EXPECT_EQ(tm.screenRow(2).substr(0, 3), "CD ");
    EXPECT_EQ(count(0x09), 4);  // each character written where the cursor is
    EXPECT_EQ(count(0x06), 1);  // the clear
    EXPECT_GE(count(0x02), 3);  // cursor placement: the H and each character's step
    EXPECT_EQ(count(0x0E), 2);  // CR and LF through the teletype
}

TEST(VectorHook, ResultsOfTheChainedHandlerReachTheCaller) {
    TestMachine tm;
    installShoutingHook();
    placeCursor(7, 33);
    REGS r = video(0x03);
    EXPECT_EQ(r.h.dh, 7);
    EXPECT_EQ(r.h.dl, 33);
    teletype("x");
    EXPECT_EQ(tm.charAt(7, 33), 'X');
}

TEST(VectorHook, SameRoutineGetsTheSameAddressAndRestoringTheVectorUnhooks) {
    TestMachine tm;
    FarPtr bios = pcGetVector(0x10);
    installShoutingHook();
    EXPECT_EQ(pcMakeHandler(shoutingHook), pcGetVector(0x10));
    EXPECT_NE(pcGetVector(0x10), bios);
    pcSetVector(0x10, bios);
    functionsSeen.clear();
    consoleWrite("z");
    EXPECT_TRUE(functionsSeen.empty());
    EXPECT_EQ(tm.charAt(0, 0), 'z');
}

TEST(Vectors, UnhookedVectorsReturnAtOnceWithRegistersUntouched) {
    TestMachine tm;
    for (uint8_t vector : {0x08, 0x0B, 0x0C, 0x1B, 0x23, 0x60}) {
        REGS r = callInt(vector, 0x12, 0x34, 0x5678, 0x9ABC, 0xDEF0);
        EXPECT_EQ(r.x.ax, 0x1234) << int(vector);
        EXPECT_EQ(r.x.bx, 0x5678) << int(vector);
        EXPECT_EQ(r.x.dx, 0xDEF0) << int(vector);
    }
    ASSERT_FALSE(tm.intCalls().empty());
    EXPECT_EQ(tm.intCalls().back().vector, 0x60);
    EXPECT_EQ(tm.intCalls().back().cx, 0x9ABC);
}
