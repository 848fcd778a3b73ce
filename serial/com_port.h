// The UART driver: open, line settings, close.
#ifndef TOLVEK_SERIAL_COM_PORT_H
#define TOLVEK_SERIAL_COM_PORT_H

#include <stdint.h>

#include "platform/pc.h"

struct ComPortRecord {
    uint16_t base;
    uint16_t rbr, thr, dll, dlm, ier, fcr, lcr, mcr, lsr, msr;
    uint16_t vector;
    uint16_t picEnableMask;
    uint16_t picDisableBit;
    FarPtr oldVector;
};
extern ComPortRecord ComPort;

int16_t comOpen(int16_t ringSize, int16_t irq, int16_t base);  // 0 open, 1 failed
int16_t comSetLine(int16_t evenParity, int16_t dataBits);      // 0 set, 1 no UART, 2 refused
void comClose(void);
int16_t comAbsent(void);  // 1 when all of RBR, LSR, LCR read FFh

#endif
