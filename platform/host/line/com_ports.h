// The PC's COM1-COM4: a UART at each port's base and IRQ, wired to the caller's line.
// A port left unwired has no UART at all, and its registers read FFh like an empty slot.
#ifndef TOLVEK_HOST_COM_PORTS_H
#define TOLVEK_HOST_COM_PORTS_H

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/host/line/com_setting.h"

class Machine;
class Uart16550;
class ComLine;
class LineBackend;

struct ComPortWiring {
    uint16_t base;
    int irq;
    bool uart16450;
    bool paced;
    unsigned rate = 0;  // bit/s the port is left at; 0: the line's own, else 115200
};

// Puts a UART on the bus at wiring.base, raising wiring.irq, with its far side on
// backend; whatever the port had before is removed first. The port holds the rate the BBS
// would have left a high-speed line at: wiring.rate when given, else the rate the line
// runs at already (a serial port's speed), else 115200 bit/s (divisor 1); 8N1 either way.
ComLine& installComPort(Machine& m, int comNumber, const ComPortWiring& wiring,
                        std::unique_ptr<LineBackend> backend);
// The UART of a wired port, or null.
Uart16550* comPortUart(int comNumber);
// Takes every port off the machine (before the machine goes away).
void removeComPorts(Machine& m);

// Production start-up, in two steps so that every setting is checked before a `listen:`
// port waits: first the values of TOLVEK_COM1 ... TOLVEK_COM4 (unset: none), then the
// lines they name. A `listen:` port waits in installComPorts for its caller; a `pty` port
// prints its name on standard error. False and a message for a bad value or a line that
// cannot be opened.
struct ComSettings {
    ComSetting port[4];  // COM1 first
};
bool readComSettingsFromEnvironment(ComSettings* out, std::string* error);
bool installComPorts(Machine& m, const ComSettings& settings, std::string* error);

// Whether a host descriptor is a file the settings put a caller on (standard input or
// output for stdio, fd:N, tty:DEVICE), before any line is opened.
bool comSettingsWireDescriptor(const ComSettings& settings, int fd);

// Whether a host descriptor refers to the same file, terminal or socket as a wired COM
// port (the console must refuse a terminal that a caller is on).
bool isDescriptorWiredToComPort(int fd);

#endif
