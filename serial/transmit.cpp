// Polled transmit: before each byte, the modem's Clear To Send and an empty transmit holding
// register. The carrier is checked once per call, so a byte never leaves without a check
// earlier in the same call. Also the modem-line routines.
#include "serial/transmit.h"

#include "serial/com_port.h"
#include "serial/uart_registers.h"
#include "session/session_lifecycle.h"
#include "session/shared_state.h"
#include "term/delays.h"

// A modem that never raises CTS, or a UART that never empties, would hold the node forever:
// after this long without the awaited bit the call is taken as lost.
enum : int32_t { STALL_LIMIT_SECONDS = 30 };
enum : uint16_t { DTR_SETTLE_TICKS = 9 };
enum : uint8_t { CANCEL = 0x18, BACKSPACE = 0x08, CANCEL_REPEATS = 5 };

// The clock is read only once the bit is found clear, so a flowing line pays one port read
// per wait.
static void waitForBit(uint16_t port, uint8_t bit) {
    if (pcIn(port) & bit) return;
    int32_t since = dosTime();
    while (!(pcIn(port) & bit)) {
        if (dosTime() - since >= STALL_LIMIT_SECONDS) lostCarrier();
    }
}

static void sendOne(uint8_t c) {
    waitForBit(ComPort.msr, UART_MSR_CTS);
    waitForBit(ComPort.lsr, UART_LSR_THRE);
    pcOut(ComPort.thr, c);
}

// The key and chat waits call this too, and they can run while a port that failed to open
// is being reported (an operator key at the notice): then there is no UART to read.
void comCheckCarrier(void) {
    if (!portOpen) return;
    if (!(pcIn(ComPort.msr) & UART_MSR_DCD)) lostCarrier();
}

void comPutByte(uint8_t c) {
    if (!portOpen) return;
    comCheckCarrier();
    sendOne(c);
}

void comPutString(const char* s) {
    if (!portOpen) return;
    comCheckCarrier();
    for (; *s != '\0'; s++) sendOne((uint8_t)*s);
}

void comPutBlock(const uint8_t* buffer, uint16_t count) {
    if (!portOpen) return;
    comCheckCarrier();
    for (uint16_t i = 0; i < count; i++) sendOne(buffer[i]);
}

int16_t comCarrier(void) { return (pcIn(ComPort.msr) & UART_MSR_DCD) ? 1 : 0; }

// TERI is latched and cleared by every read of MSR, the carrier checks' reads included.
int16_t comRinging(void) { return (pcIn(ComPort.msr) & (UART_MSR_RI | UART_MSR_TERI)) ? 1 : 0; }

static void setModemControl(uint8_t bit, int16_t on) {
    uint8_t value = pcIn(ComPort.mcr);
    value = on ? (uint8_t)(value | bit) : (uint8_t)(value & ~bit);
    pcOut(ComPort.mcr, value);
}

// The modem needs about half a second to see DTR change.
void comSetDtr(int16_t on) {
    setModemControl(UART_MCR_DTR, on);
    delayTicks(DTR_SETTLE_TICKS);
}

void comSetRts(int16_t on) { setModemControl(UART_MCR_RTS, on); }

void comSendCancel(void) {
    for (uint8_t i = 0; i < CANCEL_REPEATS; i++) comPutByte(CANCEL);
    for (uint8_t i = 0; i < CANCEL_REPEATS; i++) comPutByte(BACKSPACE);
}
