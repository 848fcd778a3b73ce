// What a TOLVEK_COMn value asks for: none | stdio | fd:N | tcp:HOST:PORT |
// listen:HOST:PORT | tty:DEVICE | pty | door32:PATH, then options after commas: telnet,
// paced, clocal, utf8, uart=16450, base=HEX, irq=N, rate=N.
#ifndef TOLVEK_HOST_COM_SETTING_H
#define TOLVEK_HOST_COM_SETTING_H

#include <stdint.h>

#include <string>

enum class ComWiring { None, Stdio, Fd, TcpConnect, Listen, Tty, Pty };

struct ComSetting {
    ComWiring wiring = ComWiring::None;
    int fd = -1;
    std::string host;  // tcp, listen
    uint16_t port = 0;
    std::string device;  // tty
    // door32: the DOOR32.SYS that names the line; the wiring stays None until the file is
    // read (door32_setting.h).
    std::string door32Path;
    bool telnet = false, paced = false, clocal = false, utf8 = false, uart16450 = false;
    uint16_t base = 0;
    int irq = 0;
    unsigned rate = 0;  // 0: as the line is (a serial port's speed, else 115200)
};

// COM1 3F8h IRQ 4, COM2 2F8h IRQ 3, COM3 3E8h IRQ 4, COM4 2E8h IRQ 3.
uint16_t standardComBase(int comNumber);
int standardComIrq(int comNumber);

// Parses one value for COM comNumber (1-4); false with a message naming the fault.
bool parseComSetting(int comNumber, const std::string& text, ComSetting* out, std::string* error);

#endif
