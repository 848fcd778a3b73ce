// The hook on 10h against the screen: rows 23 and 24 belong to the status lines.
#include <gtest/gtest.h>

#include "door_fixture.h"
#include "platform/testing/test_machine.h"

namespace {

// Issues BIOS video calls through pcInt inside a running door and checks which rows they reach.
// HookedScreen labels the window, rows 0 to 22, records the two status rows, runs the test's body
// and later compares the status rows with the record. The calls go through one register-loading
// helper, which can hand back the registers as the interrupt left them.
void video(uint8_t ah, uint8_t al, uint8_t bh, uint8_t ch, uint8_t cl, uint8_t dh, uint8_t dl,
           union REGS* out = nullptr) {
    union REGS r = {};
    r.h.ah = ah;
    r.h.al = al;
    r.h.bh = bh;
    r.h.ch = ch;
    r.h.cl = cl;
    r.h.dh = dh;
    r.h.dl = dl;
    pcInt(0x10, &r);
    if (out) *out = r;
}
void setCursor(uint8_t row, uint8_t col) { video(0x02, 0, 0, 0, 0, row, col); }
void teletype(uint8_t c, union REGS* out = nullptr) { video(0x0E, c, 0, 0, 0, 0, 0, out); }
void putText(uint8_t row, const char* s) {
    setCursor(row, 0);
    while (*s) teletype((uint8_t)*s++);
}

// Rows 0 to 22 carry "row N"; rows 23 and 24 the main status page.
struct HookedScreen {
    TestMachine tm;
    std::string status23, status24;
    // The status rows are recorded after the window is filled and before the body runs, so
    // expectStatusRowsKept has a meaning only once run has returned.
    template <class F> void run(F body) {
        tm.run([&] {
            startDoor(tm);
            // The labels contain no line feed, so filling row 22 does not scroll.
            for (int row = 0; row <= 22; row++)
                putText((uint8_t)row, ("row " + std::to_string(row)).c_str());
            status23 = tm.screenRow(23);
            status24 = tm.screenRow(24);
            body();
        });
    }
    void expectStatusRowsKept() {
        EXPECT_EQ(tm.screenRow(23), status23);
        EXPECT_EQ(tm.screenRow(24), status24);
    }
};

TEST(VideoHook, ClearOverTheWholeScreenClearsTheWindowOnly) {
    HookedScreen s;
    // Function 06h with a count of 0 blanks the rectangle from CH,CL to DH,DL in the colour given
    // in BH. The call asks for rows 0 to 24.
    s.run([] { video(0x06, 0, 0x07, 0, 0, 24, 79); });
    for (int row = 0; row <= 22; row++) EXPECT_EQ(s.tm.screenRow(row), std::string(80, ' '));
    s.expectStatusRowsKept();
}

TEST(VideoHook, LineFeedOnRow21MovesToRow22) {
    HookedScreen s;
    s.run([] {
        setCursor(21, 0);
        teletype('\n');
    });
    EXPECT_EQ(s.tm.cursorRow(), 22);
    // Row 0 keeping its label shows that the feed moved the cursor without a scroll.
    EXPECT_EQ(s.tm.screenRow(0).substr(0, 5), "row 0");
    s.expectStatusRowsKept();
}

TEST(VideoHook, LineFeedOnRow22ScrollsTheWindowOnly) {
    HookedScreen s;
    union REGS result = {};
    s.run([&] {
        setCursor(22, 6);
        teletype('\n', &result);
    });
    EXPECT_EQ(s.tm.screenRow(0).substr(0, 5), "row 1");
    EXPECT_EQ(s.tm.screenRow(21).substr(0, 6), "row 22");
    EXPECT_EQ(s.tm.screenRow(22), std::string(80, ' '));
    EXPECT_EQ(s.tm.attrAt(22, 0), 0x07);
    EXPECT_EQ(s.tm.cursorRow(), 22);
    // The feed began at column 6; a plain BIOS line feed would have kept that column.
    EXPECT_EQ(s.tm.cursorColumn(), 0);
    EXPECT_EQ(result.h.dh, 22);  // the caller gets a cursor read's registers
    EXPECT_EQ(result.h.dl, 0);
    s.expectStatusRowsKept();
}

TEST(VideoHook, CursorBelowTheWindowScrollsAndLandsOnRow22) {
    HookedScreen s;
    s.run([] { setCursor(24, 40); });
    // One scroll is enough although the request was two rows too low, and the requested column 40
    // is dropped.
    EXPECT_EQ(s.tm.screenRow(0).substr(0, 5), "row 1");
    EXPECT_EQ(s.tm.cursorRow(), 22);
    EXPECT_EQ(s.tm.cursorColumn(), 0);
    s.expectStatusRowsKept();
}

TEST(VideoHook, PassesEverythingUnchangedWhileStatusIsBusy) {
    HookedScreen s;
    int rowAfterMove = 0;
    s.run([&] {
        // With the flag set the same two calls reach row 24, which is why this test does not
        // expect the status rows to be kept.
        statusBusy = 1;
        setCursor(24, 40);
        rowAfterMove = s.tm.cursorRow();
        video(0x06, 0, 0x07, 0, 0, 24, 79);
        statusBusy = 0;
    });
    EXPECT_EQ(rowAfterMove, 24);
    EXPECT_EQ(s.tm.screenRow(24), std::string(80, ' '));
}

TEST(VideoHook, ConsoleOutputScrollsWithinTheWindow) {
    HookedScreen s;
    s.run([] {
        for (int i = 0; i < 40; i++) dosPrintf("console line %d\n", i);
        dosPrintf("last");
    });
    EXPECT_EQ(s.tm.screenRow(22).substr(0, 4), "last");
    EXPECT_EQ(s.tm.screenRow(21).substr(0, 15), "console line 39");
    s.expectStatusRowsKept();
}

TEST(VideoHook, OtherCallsPassThrough) {
    HookedScreen s;
    union REGS mode = {};
    s.run([&] {
        setCursor(5, 7);
        // Function 0Fh returns the video mode in AL; 3 is 80-column colour text.
        video(0x0F, 0, 0, 0, 0, 0, 0, &mode);
        teletype('X');
    });
    EXPECT_EQ(mode.h.al, 3);
    EXPECT_EQ(s.tm.charAt(5, 7), 'X');
    EXPECT_EQ(s.tm.cursorColumn(), 8);
}

}  // namespace
