// The receive interrupt and the ring it fills. The handler is the only writer of head; tail
// has two, the main line taking a byte and the handler dropping the oldest one when the ring
// overflows, so the main line takes its byte with interrupts masked. The ring holds
// size - 1 bytes: when it is full the newest byte goes in and the oldest unread one is
// dropped.
#include "serial/rx_ring.h"

#include "serial/com_port.h"
#include "serial/transmit.h"
#include "serial/uart_registers.h"
#include "session/shared_state.h"
#include "term/delays.h"

RxRing rxRing;

enum : uint16_t { TICKS_PER_SECOND = 18 };

static uint8_t* nextSlot(uint8_t* p) {
    p++;
    return p == rxRing.end ? rxRing.start : p;
}

// One interrupt drains everything the UART holds, so a 14-byte FIFO burst costs one entry.
// The error bits of LSR are neither reported nor counted; reading LSR clears them. The
// interrupt is never passed on to the vector's previous owner.
void comReceiveIsr(union REGS* r) {
    (void)r;
    pcDisable();
    while (pcIn(ComPort.lsr) & UART_LSR_DR) {
        uint8_t byte = pcIn(ComPort.rbr);
        uint8_t* head = rxRing.head;
        *head = byte;
        head = nextSlot(head);
        rxRing.head = head;
        if (head == rxRing.tail) rxRing.tail = nextSlot(rxRing.tail);  // overflow
    }
    pcEnable();
    pcOut(PIC_COMMAND_PORT, PIC_EOI);
}

// A hang-up is noticed before a byte is taken, even when bytes are still waiting. An
// interrupt between reading tail and writing it back, with the ring overflowing meanwhile,
// would put back a tail from before the overflow: a full ring would then seem to hold k - 2
// bytes of the k that came in. Masked, the take is a few instructions; a byte that arrives
// meanwhile waits in the UART.
int16_t comGetByte(void) {
    if (!portOpen) return -1;
    comCheckCarrier();
    int16_t byte = -1;
    pcDisable();
    uint8_t* tail = rxRing.tail;
    if (rxRing.head != tail) {
        byte = *tail;
        rxRing.tail = nextSlot(tail);  // one store: tail never rests on end
    }
    pcEnable();
    return byte;
}

int16_t comEmpty(void) { return rxRing.head == rxRing.tail ? 1 : 0; }

void comFlush(void) {
    rxRing.head = rxRing.start;
    rxRing.tail = rxRing.start;
}

// The budget is 18 ticks a second in a 16-bit count: 1 to 3640 seconds fit. No seconds at
// all is one look, not a budget that wraps round to an hour.
int16_t comWaitByte(int16_t seconds) {
    if (seconds <= 0) return comGetByte();
    uint16_t budget = (uint16_t)(TICKS_PER_SECOND * seconds);
    for (;;) {
        int16_t byte = comGetByte();
        if (byte >= 0) return byte;
        delayTicks(1);
        budget--;
        if (budget == 0) return -1;
    }
}
