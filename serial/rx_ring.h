// The receive interrupt and its ring buffer.
#ifndef TOLVEK_SERIAL_RX_RING_H
#define TOLVEK_SERIAL_RX_RING_H

#include <stdint.h>

#include "platform/pc.h"

struct RxRing {
    uint8_t* block;
    uint8_t* start;
    uint8_t* end;
    uint8_t* volatile head;  // written by the interrupt handler only (and by comFlush)
    uint8_t* volatile tail;  // the oldest unread byte; the handler moves it on overflow
};
extern RxRing rxRing;

void comReceiveIsr(union REGS* r);
int16_t comGetByte(void);  // 0-255, or -1
int16_t comEmpty(void);
void comFlush(void);
int16_t comWaitByte(int16_t seconds);

#endif
