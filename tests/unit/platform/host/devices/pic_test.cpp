// The 8259 on ports 20h/21h delivering IRQs to vectors 08h-0Fh at safe points: the mask,
// the in-service bit until EOI, priority, and the CPU's interrupt flag.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/machine/machine.h"
#include "platform/testing/test_machine.h"
#include "tests/support/machine/bios_calls.h"

namespace {
std::string entered;  // one letter per handler entry: "3" for IRQ 3, "4" for IRQ 4
bool eoiInHandler = true;
bool enableInHandler = false;

// Each handler serves its device, which drops the request line, as reading a UART's
// registers does.
void irq3Handler(union REGS*) {
    entered += '3';
    machine().irqs().setIrqLevel(3, false);
    if (eoiInHandler) pcOut(0x20, 0x20);
}

// A second device raises IRQ 3 while this handler runs.
void irq4Handler(union REGS*) {
    entered += '4';
    machine().irqs().setIrqLevel(4, false);
    machine().irqs().setIrqLevel(3, true);
    if (enableInHandler) pcEnable();
    pcIn(0x21);  // a safe point inside the handler
    entered += '.';
    pcOut(0x20, 0x20);
}

void install() {
    entered.clear();
    eoiInHandler = true;
    enableInHandler = false;
    pcSetVector(0x0B, pcMakeHandler(irq3Handler));
    pcSetVector(0x0C, pcMakeHandler(irq4Handler));
}

void raiseIrq(int irq) { machine().irqs().setIrqLevel(irq, true); }

void unmask(uint8_t bits) { pcOut(0x21, pcIn(0x21) & ~bits); }
}  // namespace

TEST(Pic, MaskedRequestWaitsUntilUnmasked) {
    TestMachine tm;
    install();
    EXPECT_EQ(pcIn(0x21) & 0x18, 0x18);  // the BIOS leaves the COM IRQs masked
    raiseIrq(3);
    pcIn(0x3FF);
    EXPECT_EQ(entered, "");
    unmask(0x08);
    EXPECT_EQ(entered, "3");
}

TEST(Pic, InServiceBitBlocksTheSameLevelUntilEndOfInterrupt) {
    TestMachine tm;
    install();
    unmask(0x08);
    eoiInHandler = false;
    raiseIrq(3);
    pcIn(0x3FF);
    raiseIrq(3);
    pcIn(0x3FF);
    EXPECT_EQ(entered, "3");
    pcOut(0x20, 0x0B);  // OCW3: read the in-service register
    EXPECT_EQ(pcIn(0x20), 0x08);
    eoiInHandler = true;
    pcOut(0x20, 0x20);
    EXPECT_EQ(entered, "33");
    EXPECT_EQ(pcIn(0x20), 0x00);
}

// IRQ 3 outranks IRQ 4: raised inside the IRQ 4 handler it runs only once that handler
// enables interrupts, and then at once, inside it.
TEST(Pic, HigherPriorityNestsOnlyWhenTheHandlerEnables) {
    for (bool enable : {false, true}) {
        TestMachine tm;
        install();
        unmask(0x18);
        enableInHandler = enable;
        raiseIrq(4);
        pcIn(0x3FF);
        EXPECT_EQ(entered, enable ? "43." : "4.3") << enable;
    }
}

TEST(Pic, LowerPriorityWaitsForTheHigherOnesEoi) {
    TestMachine tm;
    install();
    unmask(0x18);
    eoiInHandler = false;
    raiseIrq(3);
    raiseIrq(4);
    pcIn(0x3FF);
    EXPECT_EQ(entered, "3");
    eoiInHandler = true;
    pcOut(0x20, 0x20);
    EXPECT_EQ(entered, "34.3");  // the IRQ 4 handler raised IRQ 3 once more
}

TEST(Pic, ClearedInterruptFlagHoldsRequestsUntilEnabled) {
    TestMachine tm;
    install();
    unmask(0x08);
    pcDisable();
    raiseIrq(3);
    pcIn(0x3FF);
    video(0x03);
    EXPECT_EQ(entered, "");
    pcEnable();
    EXPECT_EQ(entered, "3");
}

TEST(Pic, RequestWithdrawnBeforeItIsTakenIsNotDelivered) {
    TestMachine tm;
    install();
    unmask(0x08);
    pcDisable();
    raiseIrq(3);
    machine().irqs().setIrqLevel(3, false);
    pcEnable();
    EXPECT_EQ(entered, "");
}

TEST(IoBus, UnpopulatedPortsReadFFAndIgnoreWrites) {
    TestMachine tm;
    for (uint16_t port : {0x3F8, 0x2FD, 0x3EE, 0x2E8, 0x300}) {
        pcOut(port, 0x55);
        EXPECT_EQ(pcIn(port), 0xFF) << port;
    }
    ASSERT_GE(tm.portWrites().size(), 5u);
    EXPECT_EQ(tm.portWrites()[0].port, 0x3F8);
    EXPECT_EQ(tm.portWrites()[0].value, 0x55);
}
