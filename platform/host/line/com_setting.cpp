#include "platform/host/line/com_setting.h"

#include <stdlib.h>

#include <vector>

#include "platform/host/devices/uart16550.h"

namespace {

const uint16_t kBases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
const int kIrqs[] = {4, 3, 4, 3};
// A COM port's card can raise IRQ 2 to 7 on the first 8259; 0 and 1 are the timer's and
// the keyboard's, and there is no second 8259 behind line 2.
const int kMinIrq = 2, kMaxIrq = 7;
// fd:N is a descriptor on a POSIX host, a SOCKET handle's value on Windows.
#ifdef _WIN32
const long kLargestFd = 0x7FFFFFFF;
#else
const long kLargestFd = 1 << 20;
#endif

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

bool parseNumber(const std::string& text, int radix, long max, long* out) {
    if (text.empty() || text.size() > 10) return false;
    char* end = nullptr;
    long long value = strtoll(text.c_str(), &end, radix);
    if (*end != '\0' || value < 0 || value > max || text[0] == '-' || text[0] == '+') return false;
    *out = long(value);
    return true;
}

// HOST:PORT, the port after the last colon (so [::1]-style hosts keep theirs). Port 0 is
// refused with its own reason: it would listen on a port nobody is told of, or connect
// nowhere.
bool parseHostPort(const std::string& text, ComSetting* out, std::string* refusal) {
    size_t colon = text.rfind(':');
    long port;
    if (colon == std::string::npos || colon == 0 ||
        !parseNumber(text.substr(colon + 1), 10, 65535, &port))
        return false;
    if (port == 0) {
        *refusal = "port 0 is no port a caller can reach (1-65535)";
        return false;
    }
    out->host = text.substr(0, colon);
    if (out->host.size() > 2 && out->host.front() == '[' && out->host.back() == ']')
        out->host = out->host.substr(1, out->host.size() - 2);
    out->port = uint16_t(port);
    return true;
}

// False for a value that is no wiring; *refusal says why when it is one that cannot work.
bool parseWiring(const std::string& text, ComSetting* out, std::string* refusal) {
    auto rest = [&](const char* prefix) { return text.substr(std::string(prefix).size()); };
    auto starts = [&](const char* prefix) { return text.rfind(prefix, 0) == 0; };
    long fd;
    if (text == "none") out->wiring = ComWiring::None;
    else if (text == "stdio") out->wiring = ComWiring::Stdio;
    else if (text == "pty") {
#ifdef _WIN32
        *refusal = "the Windows build has no pseudo-terminals (stdio, fd:N, tcp:, listen:, "
                   "tty:COMn or door32:)";
        return false;
#endif
        out->wiring = ComWiring::Pty;
    } else if (starts("fd:") && parseNumber(rest("fd:"), 10, kLargestFd, &fd)) {
        out->wiring = ComWiring::Fd;
        out->fd = int(fd);
    } else if (starts("tcp:") && parseHostPort(rest("tcp:"), out, refusal))
        out->wiring = ComWiring::TcpConnect;
    else if (starts("listen:") && parseHostPort(rest("listen:"), out, refusal))
        out->wiring = ComWiring::Listen;
    else if (starts("tty:") && text.size() > 4) {
        out->wiring = ComWiring::Tty;
        out->device = rest("tty:");
    } else if (starts("door32:") && text.size() > 7) {
        out->door32Path = rest("door32:");
    } else return false;
    return true;
}

// As parseWiring, for one option.
bool parseOption(const std::string& option, ComSetting* out, std::string* refusal) {
    long value;
    if (option == "telnet") out->telnet = true;
    else if (option == "paced") out->paced = true;
    else if (option == "clocal") out->clocal = true;
    else if (option == "utf8") out->utf8 = true;
    else if (option == "uart=16450") out->uart16450 = true;
    else if (option == "uart=16550" || option == "uart=16550a") out->uart16450 = false;
    else if (option.rfind("base=", 0) == 0 && parseNumber(option.substr(5), 16, 0xFFF8, &value))
        out->base = uint16_t(value);
    else if (option.rfind("irq=", 0) == 0 && parseNumber(option.substr(4), 10, 255, &value)) {
        if (value < kMinIrq || value > kMaxIrq) {
            *refusal = "a COM port raises IRQ 2 to 7";
            return false;
        }
        out->irq = int(value);
    } else if (option.rfind("rate=", 0) == 0 &&
               parseNumber(option.substr(5), 10, 99999999, &value)) {
        // The latch holds a 16-bit divisor: 2 bit/s is the slowest rate it gives.
        if (value == 0 || value > long(UART_BASE_BAUD) || UART_BASE_BAUD % value != 0 ||
            UART_BASE_BAUD / value > 0xFFFF) {
            *refusal = "no divisor of the UART's clock gives " + std::to_string(value) +
                       " bit/s (a rate is 115200 divided by a whole number: 115200, 57600, " +
                       "38400, 19200, 14400, 9600, ...)";
            return false;
        }
        out->rate = unsigned(value);
    } else return false;
    return true;
}

// The message for a part of the value that was not taken: its own reason when it is a
// value that cannot work, else what was expected there.
std::string partFault(const std::string& part, const std::string& refusal, const char* kind,
                      const char* expected) {
    if (!refusal.empty()) return "\"" + part + "\": " + refusal;
    return std::string("unknown ") + kind + " \"" + part + "\" (" + expected + ")";
}

}  // namespace

uint16_t standardComBase(int comNumber) { return kBases[(comNumber - 1) & 3]; }
int standardComIrq(int comNumber) { return kIrqs[(comNumber - 1) & 3]; }

bool parseComSetting(int comNumber, const std::string& text, ComSetting* out, std::string* error) {
    std::string name = "TOLVEK_COM" + std::to_string(comNumber);
    *out = ComSetting();
    out->base = standardComBase(comNumber);
    out->irq = standardComIrq(comNumber);
    std::vector<std::string> parts = splitCommas(text);
    std::string refusal;
    if (!parseWiring(parts[0], out, &refusal)) {
        *error = name + ": " +
                 partFault(parts[0], refusal, "wiring",
                           "none, stdio, fd:N, tcp:HOST:PORT, listen:HOST:PORT, "
                           "tty:DEVICE, pty or door32:PATH");
        return false;
    }
    for (size_t i = 1; i < parts.size(); i++) {
        if (!parseOption(parts[i], out, &refusal)) {
            *error = name + ": " +
                     partFault(parts[i], refusal, "option",
                               "telnet, paced, clocal, utf8, uart=16450, base=HEX, irq=2-7, "
                               "rate=N");
            return false;
        }
    }
    bool socket = out->wiring == ComWiring::TcpConnect || out->wiring == ComWiring::Listen ||
                  out->wiring == ComWiring::Fd || out->wiring == ComWiring::Stdio;
    if (out->telnet && !socket && out->door32Path.empty()) {
        *error = name + ": telnet needs a socket (stdio, fd:, tcp: or listen:)";
        return false;
    }
    return true;
}
