#include "platform/host/line/com_ports.h"

#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "platform/host/devices/uart16550.h"
#include "platform/host/dos/host_files.h"
#include "platform/host/line/com_line.h"
#include "platform/host/line/com_setting.h"
#include "platform/host/line/door32_setting.h"
#include "platform/host/line/host_lines.h"
#include "platform/host/line/telnet_line.h"
#include "platform/host/line/utf8_line.h"
#include "platform/host/machine/machine.h"

namespace {

struct ComSlot {
    Machine* machine = nullptr;
    std::unique_ptr<Uart16550> uart;
    std::unique_ptr<ComLine> line;
    HostFiles files;  // host files the caller is on
};

ComSlot slots[4];

bool validComNumber(int comNumber) { return comNumber >= 1 && comNumber <= 4; }

void clearSlot(ComSlot& slot) {
    // The machine was given raw pointers to both objects, so they come off it before they are
    // freed.
    if (slot.machine) {
        slot.machine->removeSource(slot.line.get());
        slot.machine->bus().unmap(slot.uart.get());
    }
    slot.line.reset();
    slot.uart.reset();
    slot.machine = nullptr;
    slot.files.clear();
}

// The host's line with the layers the setting asks for on top: telnet on the raw bytes,
// UTF-8 on what the program sees.
std::unique_ptr<LineBackend> openBackend(int comNumber, const ComSetting& s, std::string* error) {
    std::unique_ptr<LineBackend> backend = openHostLine(comNumber, s, error);
    if (backend && s.telnet) backend = std::make_unique<TelnetLine>(std::move(backend));
    if (backend && s.utf8) backend = std::make_unique<Utf8Line>(std::move(backend));
    return backend;
}

// The divisor nearest a rate, within what the latch holds.
uint16_t divisorNearest(unsigned bitsPerSecond) {
    unsigned divisor = (UART_BASE_BAUD + bitsPerSecond / 2) / bitsPerSecond;
    return uint16_t(std::clamp(divisor, 1u, 65535u));
}

uint16_t divisorLeft(const ComPortWiring& wiring, const LineBackend& backend) {
    unsigned rate = wiring.rate ? wiring.rate : backend.presetBitsPerSecond();
    return rate ? divisorNearest(rate) : 1;
}

}  // namespace

ComLine& installComPort(Machine& m, int comNumber, const ComPortWiring& wiring,
                        std::unique_ptr<LineBackend> backend) {
    ComSlot& slot = slots[(comNumber - 1) & 3];
    clearSlot(slot);
    slot.machine = &m;
    slot.uart = std::make_unique<Uart16550>(wiring.base, wiring.irq, !wiring.uart16450, m.irqs(),
                                            m.clock());
    uint16_t divisor = divisorLeft(wiring, *backend);
    slot.uart->leaveDivisor(divisor);
    // A rate the sysop set is the line's from the start, as if the BBS had set it.
    if (wiring.rate)
        backend->setLineParameters(decodeLineParameters(divisor, slot.uart->lineControl()));
    ComLineHooks hooks{[&m] { m.noteIdlePoll(); }, [&m] { m.noteActivity(); }};
    slot.line = std::make_unique<ComLine>(*slot.uart, std::move(backend), wiring.paced, m.clock(),
                                          hooks);
    m.bus().map(wiring.base, UART_REGISTER_COUNT, slot.uart.get());
    m.addSource(slot.line.get());
    return *slot.line;
}

// The slot keeps ownership: the pointer dies when the port is reinstalled or removed.
Uart16550* comPortUart(int comNumber) {
    return validComNumber(comNumber) ? slots[comNumber - 1].uart.get() : nullptr;
}

void removeComPorts(Machine& m) {
    for (ComSlot& slot : slots)
        if (slot.machine == &m) clearSlot(slot);
}

// A door32: value's file is read (and DOOR.SYS written) here, with the other settings, so
// that a bad one is refused before a listen: port waits. Values are UTF-8 on every host,
// a DOOR32.SYS path among them.
bool readComSettingsFromEnvironment(ComSettings* out, std::string* error) {
    for (int com = 1; com <= 4; com++) {
        std::string name = "TOLVEK_COM" + std::to_string(com), value;
        if (!hostEnvironment(name.c_str(), &value) || value.empty()) value = "none";
        ComSetting& port = out->port[com - 1];
        if (!parseComSetting(com, value, &port, error)) return false;
        if (!port.door32Path.empty() && !resolveDoor32Setting(com, &port, error)) return false;
    }
    return true;
}

bool comSettingsWireDescriptor(const ComSettings& settings, int fd) {
    for (const ComSetting& s : settings.port)
        if (descriptorIsAmong(fd, callerFiles(s))) return true;
    return false;
}

bool installComPorts(Machine& m, const ComSettings& settings, std::string* error) {
    for (int com = 1; com <= 4; com++) {
        const ComSetting& setting = settings.port[com - 1];
        if (setting.wiring == ComWiring::None) continue;
        std::unique_ptr<LineBackend> backend = openBackend(com, setting, error);
        if (!backend) {
            *error = "TOLVEK_COM" + std::to_string(com) + ": " + *error;
            return false;
        }
        installComPort(m, com,
                       {setting.base, setting.irq, setting.uart16450, setting.paced, setting.rate},
                       std::move(backend));
        slots[com - 1].files = callerFiles(setting);
    }
    return true;
}

bool isDescriptorWiredToComPort(int fd) {
    for (const ComSlot& slot : slots)
        if (descriptorIsAmong(fd, slot.files)) return true;
    return false;
}
