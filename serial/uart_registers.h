// The 8250-family UART's registers (offsets from its I/O base) and the bits the driver uses,
// and the master 8259's two ports.
#ifndef TOLVEK_SERIAL_UART_REGISTERS_H
#define TOLVEK_SERIAL_UART_REGISTERS_H

#include <stdint.h>

enum : uint16_t {
    UART_RBR = 0, /* receive buffer (read) */
    UART_THR = 0, /* transmit holding (write) */
    UART_DLL = 0, /* divisor latch low (DLAB set) */
    UART_DLM = 1, /* divisor latch high (DLAB set) */
    UART_IER = 1, /* interrupt enable */
    UART_FCR = 2, /* FIFO control (write; none on a 16450) */
    UART_LCR = 3, /* line control */
    UART_MCR = 4, /* modem control */
    UART_LSR = 5, /* line status */
    UART_MSR = 6, /* modem status */
};

enum : uint8_t {
    UART_IER_RDI = 0x01, /* interrupt on received data */
    UART_IER_NONE = 0x00,

    UART_FCR_ENABLE = 0x01,     /* FIFOs on */
    UART_FCR_TRIGGER_1 = 0x00,  /* receive interrupt at 1 byte */
    UART_FCR_TRIGGER_14 = 0xC0, /* receive interrupt at 14 bytes */
    UART_FCR_OFF = 0x00,

    UART_LCR_WLEN_BASE = 5, /* word-length field holds data bits - 5 */
    UART_LCR_PARITY = 0x08, /* parity enable */
    UART_LCR_EPAR = 0x10,   /* even parity */
    UART_LCR_DLAB = 0x80,   /* divisor latch access */

    UART_MCR_DTR = 0x01,  /* data terminal ready */
    UART_MCR_RTS = 0x02,  /* request to send */
    UART_MCR_OUT2 = 0x08, /* connects the interrupt output to the bus */

    UART_LSR_DR = 0x01,   /* receiver data ready */
    UART_LSR_THRE = 0x20, /* transmit-hold-register empty */
    UART_LSR_TEMT = 0x40, /* transmitter empty */

    UART_MSR_TERI = 0x04, /* trailing edge of ring indicator (latched) */
    UART_MSR_CTS = 0x10,  /* clear to send */
    UART_MSR_RI = 0x40,   /* ring indicator */
    UART_MSR_DCD = 0x80,  /* data carrier detect */

    UART_ABSENT = 0xFF, /* what an unpopulated I/O address reads */
};

enum : uint16_t {
    PIC_COMMAND_PORT = 0x20,
    PIC_MASK_PORT = 0x21,
};
enum : uint8_t {
    PIC_EOI = 0x20,             /* non-specific end of interrupt */
    PIC_IRQ_BASE_VECTOR = 0x08, /* IRQ n arrives on vector 08h + n */
};

#endif
