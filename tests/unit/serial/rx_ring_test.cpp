// The receive interrupt and its ring: what the caller types reaches comGetByte in order, a
// full ring drops the oldest byte, and every interrupt ends with the EOI.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "serial_fixture.h"

using ::testing::HasSubstr;

namespace {

// Neighbouring bytes always differ, so a lost, doubled or swapped byte shows. The period of 251
// divides neither 256 nor RING_SIZE, so data displaced by a whole block does not look right by
// chance.
std::string numbered(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; i++) s += (char)(i % 251);
    return s;
}

// Nothing is read while the 1200 bytes arrive, so the last one finds the ring full at 1199 and
// pushes out the oldest.
TEST(ReceiveRing, AFullRingKeepsTheNewest1199Bytes) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    std::string sent = numbered(RING_SIZE), got;
    m.run([&] {
        openPort();
        caller.send(sent);
        letCallerBytesArrive(caller);
        got = drainRing();
    });
    EXPECT_EQ(got, sent.substr(1));  // byte 1 was dropped, byte 2 comes first
}

TEST(ReceiveRing, BytesComeOutInOrderAcrossTheWrap) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    // The second string is 29 + 470 = 499 bytes. After the first 1000 it runs to 1499, which is
    // 299 past the end of the 1200-byte block, yet it stays well below 1199 unread bytes, so
    // nothing may be dropped.
    std::string first = numbered(1000), second = "across the end of the block, " + numbered(470);
    std::string gotFirst, gotSecond;
    bool headWrapped = false;
    m.run([&] {
        openPort();
        caller.send(first);
        letCallerBytesArrive(caller);
        gotFirst = drainRing();
        caller.send(second);
        letCallerBytesArrive(caller);
        // Has to be sampled before the drain, while the unread bytes still span the end of the
        // block. It proves that the lengths above really cause a wrap.
        headWrapped = rxRing.head < rxRing.tail;
        gotSecond = drainRing();
    });
    EXPECT_EQ(gotFirst, first);
    EXPECT_TRUE(headWrapped);
    EXPECT_EQ(gotSecond, second);
}

TEST(ReceiveRing, EveryByteValueArrivesUnchanged) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    std::string all;
    // FFh goes first on purpose: drainRing stops at a negative value, so a comGetByte that
    // sign-extended the byte to -1 would leave the result empty.
    for (int i = 255; i >= 0; i--) all += (char)i;
    std::string got;
    m.run([&] {
        openPort();
        caller.send(all);
        letCallerBytesArrive(caller);
        got = drainRing();
    });
    EXPECT_EQ(got, all);
}

// Each interrupt drains the UART and then tells the 8259 it is done; a burst costs fewer
// interrupts than bytes.
TEST(ReceiveInterrupt, EndsWithTheNonSpecificEoi) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    int eois = 0;
    std::string got;
    m.run([&] {
        openPort();
        // Taken after the open, so only writes made while receiving are counted.
        size_t mark = m.portWrites().size();
        caller.send(numbered(64));
        letCallerBytesArrive(caller);
        for (const PortWrite& w : uartAndPicWrites(m, mark, 0x2F8))
            if (w.port == 0x20 && w.value == 0x20) eois++;
        got = drainRing();
    });
    EXPECT_EQ(got, numbered(64));
    EXPECT_GE(eois, 1);
    // Fewer EOIs than the 64 bytes means that at least one interrupt took more than one byte from
    // the UART.
    EXPECT_LT(eois, 64);
}

// The UART is there but openPort is never called. Both routines must cope with a ring that has no
// block.
TEST(ReceiveRing, AClosedPortGivesNothing) {
    TestMachine m;
    m.attachLine(2);
    int16_t got = 0, empty = 0;
    m.run([&] {
        got = comGetByte();
        empty = comEmpty();
    });
    EXPECT_EQ(got, -1);
    EXPECT_EQ(empty, 1);
}

TEST(ReceiveRing, FlushDiscardsWhatWasUnread) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    int16_t emptyBefore = -1, emptyAfter = -1, next = 0;
    m.run([&] {
        openPort();
        caller.send("typed ahead");
        letCallerBytesArrive(caller);
        // Shows that there was something to discard, without which the checks after the flush
        // would prove nothing.
        emptyBefore = comEmpty();
        comFlush();
        emptyAfter = comEmpty();
        next = comGetByte();
    });
    EXPECT_EQ(emptyBefore, 0);
    EXPECT_EQ(emptyAfter, 1);
    EXPECT_EQ(next, -1);
}

TEST(WaitByte, GivesUpWhenNothingComes) {
    TestMachine m;
    m.attachLine(2);
    int16_t got = 0, none = 0;
    m.run([&] {
        openPort();
        got = comWaitByte(1);
        // A wait of zero must return as well, with the same -1.
        none = comWaitByte(0);
    });
    EXPECT_EQ(got, -1);
    EXPECT_EQ(none, -1);
}

TEST(WaitByte, TakesAByteThatComesDuringTheWait) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    // Scheduled before the run, because comWaitByte keeps control until it has a byte or gives up.
    m.at(2.0, [&] { caller.send("Y"); });
    int16_t got = 0;
    m.run([&] {
        openPort();
        got = comWaitByte(5);
    });
    EXPECT_EQ(got, 'Y');
}

// A hang-up is noticed before a byte is taken, even with bytes still in the ring.
TEST(ReceiveRing, ACallerWhoHungUpEndsTheSessionBeforeTheNextByte) {
    TestMachine m;
    TestLine& caller = m.attachLine(2);
    int16_t got = 0;
    int code = m.run([&] {
        openPort();
        caller.send("abc");
        letCallerBytesArrive(caller);
        got = comGetByte();
        // "bc" is still unread at this point. The next comGetByte does not return: it ends the run
        // with code 0 and leaves DTR up.
        caller.setDcd(false);
        comGetByte();
    });
    EXPECT_EQ(got, 'a');
    EXPECT_EQ(code, 0);
    EXPECT_THAT(m.screenText(), HasSubstr("Lost Carrier!"));
    EXPECT_TRUE(caller.dtr());
}

}  // namespace
