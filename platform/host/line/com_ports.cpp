#include "platform/host/line/com_ports.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/host/devices/uart16550.h"
#include "platform/host/line/com_line.h"
#include "platform/host/line/com_setting.h"
#include "platform/host/line/line_backends.h"
#include "platform/host/line/telnet_line.h"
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

void noteFile(int comNumber, int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0) slots[comNumber - 1].files.push_back({st.st_dev, st.st_ino});
}

void notePath(int comNumber, const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0) slots[comNumber - 1].files.push_back({st.st_dev, st.st_ino});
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
    return backend;
}

void noteFiles(int comNumber, const ComSetting& s) {
    if (s.wiring == ComWiring::Stdio) {
        noteFile(comNumber, STDIN_FILENO);
        noteFile(comNumber, STDOUT_FILENO);
    } else if (s.wiring == ComWiring::Fd) {
        noteFile(comNumber, s.fd);
    } else if (s.wiring == ComWiring::Tty) {
        notePath(comNumber, s.device);
    }
}

}  // namespace

ComLine& installComPort(Machine& m, int comNumber, const ComPortWiring& wiring,
                        std::unique_ptr<LineBackend> backend) {
    ComSlot& slot = slots[(comNumber - 1) & 3];
    clearSlot(slot);
    slot.machine = &m;
    slot.uart = std::make_unique<Uart16550>(wiring.base, wiring.irq, !wiring.uart16450, m.irqs(),
                                            m.clock());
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

bool installComPortsFromEnvironment(Machine& m, std::string* error) {
    for (int com = 1; com <= 4; com++) {
        std::string name = "TOLVEK_COM" + std::to_string(com);
        const char* value = getenv(name.c_str());
        ComSetting setting;
        if (!parseComSetting(com, value && *value ? value : "none", &setting, error)) return false;
        if (setting.wiring == ComWiring::None) continue;
        std::unique_ptr<LineBackend> backend = openBackend(com, setting, error);
        if (!backend) {
            *error = name + ": " + *error;
            return false;
        }
        installComPort(m, com, {setting.base, setting.irq, setting.uart16450, setting.paced},
                       std::move(backend));
        noteFiles(com, setting);
    }
    return true;
}

bool isDescriptorWiredToComPort(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    for (const ComSlot& slot : slots)
        for (const FileIdentity& f : slot.files)
            if (f.device == st.st_dev && f.inode == st.st_ino) return true;
    return false;
}
