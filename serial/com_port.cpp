// Opening the caller's UART, its bit rate and frame, and closing it with the modem lines
// left as they are.
#include "serial/com_port.h"

#include "serial/rx_ring.h"
#include "serial/uart_registers.h"
#include "session/session_info.h"
#include "session/shared_state.h"

ComPortRecord ComPort;

enum : int16_t { COM1 = 0, COM2 = 1, COM3 = 2, COM4 = 3 };
enum : int16_t { LOWEST_SHARED_IRQ = 2, HIGHEST_SHARED_IRQ = 7 };
enum : uint16_t { COM1_BASE = 0x3F8, COM2_BASE = 0x2F8 };
enum : int16_t { COM1_IRQ = 4, COM2_IRQ = 3 };

// The IRQ's vector and its bit in the 8259's mask register; COM3 and COM4 share the
// configured base and IRQ, and only the master controller's IRQs 2 to 7 will do.
static int16_t choosePort(int16_t irq, int16_t base) {
    int16_t index = SessionInfo.comIndex;
    if (index == COM1) {
        ComPort.base = COM1_BASE;
        irq = COM1_IRQ;
    } else if (index == COM2) {
        ComPort.base = COM2_BASE;
        irq = COM2_IRQ;
    } else if (index == COM3 || index == COM4) {
        if (irq < LOWEST_SHARED_IRQ || irq > HIGHEST_SHARED_IRQ) return 1;
        ComPort.base = (uint16_t)base;
    } else {
        return 1;
    }
    ComPort.vector = (uint16_t)(PIC_IRQ_BASE_VECTOR + irq);
    ComPort.picDisableBit = (uint16_t)(1u << irq);
    ComPort.picEnableMask = (uint16_t)(~ComPort.picDisableBit & 0xFF);
    return 0;
}

static void fillRegisterAddresses(void) {
    uint16_t b = ComPort.base;
    ComPort.rbr = (uint16_t)(b + UART_RBR);
    ComPort.thr = (uint16_t)(b + UART_THR);
    ComPort.dll = (uint16_t)(b + UART_DLL);
    ComPort.dlm = (uint16_t)(b + UART_DLM);
    ComPort.ier = (uint16_t)(b + UART_IER);
    ComPort.fcr = (uint16_t)(b + UART_FCR);
    ComPort.lcr = (uint16_t)(b + UART_LCR);
    ComPort.mcr = (uint16_t)(b + UART_MCR);
    ComPort.lsr = (uint16_t)(b + UART_LSR);
    ComPort.msr = (uint16_t)(b + UART_MSR);
}

static void releaseRing(void) {
    if (rxRing.block != nullptr) dosFree(rxRing.block);
    rxRing.block = rxRing.start = rxRing.end = nullptr;
    rxRing.head = nullptr;
    rxRing.tail = nullptr;
}

int16_t comAbsent(void) {
    if (pcIn(ComPort.rbr) != UART_ABSENT) return 0;
    if (pcIn(ComPort.lsr) != UART_ABSENT) return 0;
    if (pcIn(ComPort.lcr) != UART_ABSENT) return 0;
    return 1;
}

// A 14-byte receive trigger costs one interrupt per burst; it is kept only when the
// transmitter reads fully empty (the BBS left nothing going out), else the trigger is 1.
static void enableFifos(void) {
    pcOut(ComPort.fcr, UART_FCR_ENABLE | UART_FCR_TRIGGER_14);
    uint8_t idle = UART_LSR_THRE | UART_LSR_TEMT;
    if ((pcIn(ComPort.lsr) & idle) != idle)
        pcOut(ComPort.fcr, UART_FCR_ENABLE | UART_FCR_TRIGGER_1);
}

// The ring exists before the handler is installed, and the handler before the UART and the
// 8259 may interrupt.
int16_t comOpen(int16_t ringSize, int16_t irq, int16_t base) {
    if (ringSize <= 0) return 1;
    uint8_t* block = (uint8_t*)dosAlloc((size_t)ringSize);
    if (block == nullptr) return 1;
    rxRing.block = rxRing.start = block;
    rxRing.head = block;
    rxRing.tail = block;
    rxRing.end = block + ringSize;
    if (choosePort(irq, base) != 0) {
        releaseRing();
        return 1;
    }
    fillRegisterAddresses();
    if (comAbsent()) {
        releaseRing();
        return 1;
    }
    ComPort.oldVector = pcGetVector((uint8_t)ComPort.vector);
    pcSetVector((uint8_t)ComPort.vector, pcMakeHandler(comReceiveIsr));
    enableFifos();
    pcOut(ComPort.mcr, UART_MCR_DTR | UART_MCR_RTS | UART_MCR_OUT2);
    pcOut(ComPort.ier, UART_IER_RDI);
    pcOut(PIC_MASK_PORT, (uint8_t)(pcIn(PIC_MASK_PORT) & ComPort.picEnableMask));
    portOpen = 1;
    return 0;
}

// 115200 / rate, the divisors of the 1.8432 MHz UART clock; 0 for a rate without one.
static uint16_t divisorFor(uint16_t rate) {
    switch (rate) {
    case 300: return 384;
    case 1200: return 96;
    case 2400: return 48;
    case 4800: return 24;
    case 9600: return 12;
    case 19200: return 6;
    case 38400: return 3;
    default: return 0;
    }
}

// Everything is checked before the first write, so a refusal leaves the UART at the rate and
// frame the BBS set.
int16_t comSetLine(int16_t evenParity, int16_t dataBits) {
    if (SessionInfo.comIndex < 0 || SessionInfo.comIndex > 4) return 2;
    if (evenParity < 0 || evenParity > 1) return 2;
    if (dataBits < UART_LCR_WLEN_BASE || dataBits > 8) return 2;
    if (comAbsent()) return 1;
    uint8_t lineControl = (uint8_t)(dataBits - UART_LCR_WLEN_BASE);
    if (evenParity) lineControl |= UART_LCR_PARITY | UART_LCR_EPAR;
    uint16_t divisor = divisorFor(SessionInfo.portRate);
    if (divisor == 0) return 2;
    pcOut(ComPort.lcr, UART_LCR_DLAB);
    pcOut(ComPort.dll, (uint8_t)(divisor & 0xFF));
    pcOut(ComPort.dlm, (uint8_t)(divisor >> 8));
    pcOut(ComPort.lcr, lineControl);  // also turns DLAB off
    return 0;
}

// The reverse of comOpen: the UART and the 8259 are silenced before the vector goes back,
// and the ring is released when the handler can no longer run. The modem-control register
// is left alone, so DTR stays on and the modem holds the call for the BBS.
void comClose(void) {
    if (!portOpen) return;
    pcOut(ComPort.ier, UART_IER_NONE);
    pcOut(ComPort.fcr, UART_FCR_OFF);
    pcOut(PIC_MASK_PORT, (uint8_t)(pcIn(PIC_MASK_PORT) | ComPort.picDisableBit));
    pcSetVector((uint8_t)ComPort.vector, ComPort.oldVector);
    portOpen = 0;
    releaseRing();
}
