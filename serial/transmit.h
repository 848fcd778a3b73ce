// Polled transmit with the carrier check, and the modem-control lines.
#ifndef TOLVEK_SERIAL_TRANSMIT_H
#define TOLVEK_SERIAL_TRANSMIT_H

#include <stdint.h>

void comPutByte(uint8_t c);
void comPutString(const char* s);
void comPutBlock(const uint8_t* buffer, uint16_t count);
void comCheckCarrier(void);  // does not return when DCD is off
int16_t comCarrier(void);
int16_t comRinging(void);
void comSetDtr(int16_t on);
void comSetRts(int16_t on);
void comSendCancel(void);

#endif
