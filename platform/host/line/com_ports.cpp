#include "platform/host/line/com_ports.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_line.h"
#include "platform/host/line/com_setting.h"
#include "platform/host/line/line_backends.h"
#include "platform/host/line/telnet_line.h"
#include "platform/host/line/utf8_line.h"
#include "platform/host/machine/machine.h"

namespace {

struct FileIdentity {
    dev_t device;
    ino_t inode;
};

struct ComSlot {
    Machine* machine = nullptr;
    std::unique_ptr<Uart16550> uart;
    std::unique_ptr<ComLine> line;
    std::vector<FileIdentity> files;  // host files the caller is on
};

ComSlot slots[4];

bool validComNumber(int comNumber) { return comNumber >= 1 && comNumber <= 4; }

void clearSlot(ComSlot& slot) {
    if (slot.machine) {
        slot.machine->removeSource(slot.line.get());
        slot.machine->bus().unmap(slot.uart.get());
    }
    slot.line.reset();
    slot.uart.reset();
    slot.machine = nullptr;
    slot.files.clear();
}

void addIdentity(const struct stat& st, std::vector<FileIdentity>* files) {
    files->push_back({st.st_dev, st.st_ino});
}

// The host files a setting puts the caller on: standard input and output, an inherited
// descriptor, a serial device. Known from the setting alone, before any line is opened.
std::vector<FileIdentity> callerFiles(const ComSetting& s) {
    std::vector<FileIdentity> files;
    struct stat st;
    if (s.wiring == ComWiring::Stdio) {
        if (fstat(STDIN_FILENO, &st) == 0) addIdentity(st, &files);
        if (fstat(STDOUT_FILENO, &st) == 0) addIdentity(st, &files);
    } else if (s.wiring == ComWiring::Fd) {
        if (fstat(s.fd, &st) == 0) addIdentity(st, &files);
    } else if (s.wiring == ComWiring::Tty) {
        if (stat(s.device.c_str(), &st) == 0) addIdentity(st, &files);
    }
    return files;
}

bool isAmong(int fd, const std::vector<FileIdentity>& files) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    for (const FileIdentity& f : files)
        if (f.device == st.st_dev && f.inode == st.st_ino) return true;
    return false;
}

std::unique_ptr<LineBackend> openBackend(int comNumber, const ComSetting& s, std::string* error) {
    std::string slave;
    std::unique_ptr<LineBackend> backend;
    switch (s.wiring) {
    case ComWiring::None: return nullptr;
    case ComWiring::Stdio: backend = openStdioLine(error); break;
    case ComWiring::Fd: backend = openInheritedLine(s.fd, error); break;
    case ComWiring::TcpConnect: backend = openTcpConnectLine(s.host, s.port, error); break;
    case ComWiring::Listen: backend = openListenLine(s.host, s.port, error); break;
    case ComWiring::Tty: backend = openTtyLine(s.device, s.clocal, error); break;
    case ComWiring::Pty:
        backend = openPtyLine(&slave, error);
        if (backend) fprintf(stderr, "COM%d: %s\n", comNumber, slave.c_str());
        break;
    }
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

Uart16550* comPortUart(int comNumber) {
    return validComNumber(comNumber) ? slots[comNumber - 1].uart.get() : nullptr;
}

void removeComPorts(Machine& m) {
    for (ComSlot& slot : slots)
        if (slot.machine == &m) clearSlot(slot);
}

bool readComSettingsFromEnvironment(ComSettings* out, std::string* error) {
    for (int com = 1; com <= 4; com++) {
        std::string name = "TOLVEK_COM" + std::to_string(com);
        const char* value = getenv(name.c_str());
        if (!parseComSetting(com, value && *value ? value : "none", &out->port[com - 1], error))
            return false;
    }
    return true;
}

bool comSettingsWireDescriptor(const ComSettings& settings, int fd) {
    for (const ComSetting& s : settings.port)
        if (isAmong(fd, callerFiles(s))) return true;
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
        if (isAmong(fd, slot.files)) return true;
    return false;
}
