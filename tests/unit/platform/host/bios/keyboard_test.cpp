// The keyboard BIOS buffer, and the break keys: Ctrl-C through DOS's output check to
// int 23h, Ctrl-Break through the BIOS to int 1Bh.
#include <gtest/gtest.h>

#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

namespace {
// The handlers are plain functions with nowhere to keep state, so the counts live here and outlast
// a test.
int ctrlCCalls, breakCalls;
void countCtrlC(union REGS*) { ctrlCCalls++; }
void countBreak(union REGS*) { breakCalls++; }

// Zeroes the counts as well as setting the vectors, since an earlier test may have left calls
// counted.
void hookBreaks() {
    ctrlCCalls = breakCalls = 0;
    pcSetVector(0x23, pcMakeHandler(countCtrlC));
    pcSetVector(0x1B, pcMakeHandler(countBreak));
}

// int 16h 01h: the waiting key as AX, or -1 with ZF set.
int keyStatus() {
    REGS r = callInt(0x16, 0x01);
    return (r.x.flags & FLAG_ZERO) ? -1 : r.x.ax;
}
// AH holds the scan code and AL the character, so 'a' comes back as 1E61h. A caller that wants the
// character masks with FFh.
int readKey() { return callInt(0x16, 0x00).x.ax; }
}  // namespace

// Function keys have no character: F1 gives 3B00h, with the scan code in the high byte and zero in
// the low one.
TEST(KeyboardBios, KeysComeAsScanAndCharacterPairsAndStatusLeavesThem) {
    TestMachine tm;
    tm.typeText("a\r");
    tm.pressKey(0x1B);
    tm.pressScan(0x3B);  // F1
    tm.pressScan(0x67);  // Ctrl-F10
    EXPECT_EQ(keyStatus(), 0x1E61);
    // Asking twice shows that the status call leaves the key in place; the read after it still
    // gets the same one.
    EXPECT_EQ(keyStatus(), 0x1E61);
    EXPECT_EQ(readKey(), 0x1E61);
    EXPECT_EQ(readKey(), 0x1C0D);
    EXPECT_EQ(readKey(), 0x011B);
    EXPECT_EQ(readKey(), 0x3B00);
    EXPECT_EQ(readKey(), 0x6700);
    EXPECT_EQ(keyStatus(), -1);
}

// The BIOS ring has 16 slots and keeps one free to tell full from empty, so 15 keys fit and twenty
// typed ones overrun it by five.
TEST(KeyboardBios, KeysBeyondTheBufferWaitOnTheHostAndNoneIsLost) {
    TestMachine tm;
    tm.typeText("abcdefghijklmnopqrst");
    EXPECT_EQ(keyStatus(), 0x1E61);
    EXPECT_EQ(tm.keysWaiting(), 20u);
    std::string got;
    while (keyStatus() >= 0) got += char(readKey());
    EXPECT_EQ(got, "abcdefghijklmnopqrst");
}

TEST(BreakKeys, CtrlCWaitingBeforeStandardOutputCallsInt23AndIsTaken) {
    TestMachine tm;
    hookBreaks();
    tm.pressKey(0x03);
    tm.pressKey('x');
    dosDirectOut('a');  // direct output does not look
    EXPECT_EQ(ctrlCCalls, 0);
    // This output finds the Ctrl-C at the front and removes it, so the next read gets the x behind
    // it.
    dosPrintf("b");
    EXPECT_EQ(ctrlCCalls, 1);
    EXPECT_EQ(readKey() & 0xFF, 'x');
    EXPECT_EQ(tm.screenRow(0).substr(0, 2), "ab");
}

TEST(BreakKeys, CtrlCBehindAnotherKeyWaitsItsTurn) {
    TestMachine tm;
    hookBreaks();
    tm.pressKey('x');
    tm.pressKey(0x03);
    // The check looks at the front key, which is x here. The Ctrl-C is seen once readKey has taken
    // x away.
    dosPutchar('a');
    EXPECT_EQ(ctrlCCalls, 0);
    readKey();
    dosPutchar('b');
    EXPECT_EQ(ctrlCCalls, 1);
    EXPECT_EQ(keyStatus(), -1);
}

TEST(BreakKeys, CtrlBreakCallsInt1BAndEmptiesTheBuffer) {
    TestMachine tm;
    hookBreaks();
    tm.typeText("ab");
    keyStatus();
    tm.pressCtrlBreak();
    // The break is looked for after this call, which gives the BIOS a turn to act on it.
    keyStatus();
    EXPECT_EQ(breakCalls, 1);
    EXPECT_EQ(ctrlCCalls, 0);
    EXPECT_EQ(keyStatus(), -1);
    // Bit 7 of this BIOS byte records the break and is still set after the handler has returned.
    EXPECT_EQ(pcPeekBda(0x71) & 0x80, 0x80);
}

// hookBreaks is left out on purpose. The Ctrl-C is waiting when the text is printed, yet the text
// comes out whole and the run returns normally.
TEST(BreakKeys, WithTheDefaultVectorsBreakKeysChangeNothing) {
    TestMachine tm;
    tm.pressKey(0x03);
    tm.pressCtrlBreak();
    int code = tm.run([] {
        dosPrintf("still here");
        keyStatus();
    });
    EXPECT_EQ(code, TestMachine::kReturned);
    EXPECT_EQ(tm.screenRow(0).substr(0, 10), "still here");
}
