/*
 * Explains a failed start from two kinds of evidence: the notice the program left in the screen
 * text, and what the machine recorded on the way, namely stream opens and port reads that nothing
 * answered. The notice chooses which record is consulted, and the helpers turn that record into a
 * sentence naming the setting to look at. The machine must still hold its records when this is
 * called. A screen with neither notice gives an empty list.
 */
#include "platform/host/startup/startup_reasons.h"

#include <stdio.h>
#include <stdlib.h>
#include <strings.h>

#include "platform/host/dos/dos_services.h"
#include "platform/host/line/com_setting.h"
#include "platform/host/machine/machine.h"

namespace {

// Both notices are matched letter for letter, case included, so a reworded notice in the program
// would silently give no reason.
const char kCouldNotRead[] = "Could Not Read";
const char kCannotOpenPort[] = "Cannot Open Communications Port!";
// A UART occupies eight consecutive ports, from its base to base + 7.
const int UART_PORTS = 8;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string baseName(const std::string& dosPath) {
    // The colon counts as a separator too, so C:DOOR.SYS without a backslash still gives DOOR.SYS.
    size_t cut = dosPath.find_last_of("\\/:");
    return cut == std::string::npos ? dosPath : dosPath.substr(cut + 1);
}

// Which setting names the file that did not open.
std::string namedBy(const std::string& dosPath, const std::string& configName) {
    // Compared first and in full, so the configuration file is recognised whatever it is called,
    // even DOOR.SYS.
    if (dosPath == configName)
        return "the configuration file is tolvek's first argument (default TOLVEK.CNF), a DOS "
               "path";
    std::string name = baseName(dosPath);
    if (strcasecmp(name.c_str(), "DOOR.SYS") == 0)
        return "the drop file's directory is line 1 of " + configName;
    return "";
}

std::string fileReason(const DosServices& dos, const std::string& configName) {
    const DosServices::OpenNote& failed = dos.lastFailedStreamOpen();
    // An empty result means there is nothing to tell, and the caller then adds no reason.
    if (!failed.valid) return "";
    std::string setting = namedBy(failed.dosPath, configName);
    return failed.reason + (setting.empty() ? "" : "; " + setting);
}

std::string hex(unsigned value) {
    // Room for six digits, the h and the terminator; a 16-bit port needs at most FFFFh.
    char text[8];
    snprintf(text, sizeof text, "%Xh", value);
    return text;
}

// The COM port whose UART the program looked for where none answers, by the standard
// addresses; 0 when it looked for none there.
int comPortLookedFor(const std::vector<uint16_t>& unanswered, uint16_t* base) {
    // The first recorded port that falls in a COM range decides. A read of 3FDh, for example, lies
    // within COM1's 3F8h to 3FFh and gives 1. The base is written only on a match.
    for (uint16_t port : unanswered)
        for (int com = 1; com <= 4; com++) {
            uint16_t first = standardComBase(com);
            if (port >= first && port < first + UART_PORTS) {
                *base = first;
                return com;
            }
        }
    return 0;
}

std::string portReason(Machine& pc) {
    const DosServices::OpenNote& read = pc.dos().lastStreamOpenedForReading();
    // Tested before the ports: an empty drop file already explains the notice, whatever was
    // probed.
    if (read.valid && read.size == 0)
        return read.dosPath + " (" + read.hostPath +
               ") is empty: the BBS wrote no drop file "
               "for this call, so it names no port";
    uint16_t base = 0;
    int com = comPortLookedFor(pc.bus().unansweredReads(), &base);
    if (com) {
        std::string name = "TOLVEK_COM" + std::to_string(com);
        const char* value = getenv(name.c_str());
        // A variable that is set but empty is reported as not set.
        std::string wired = !value || !*value
                                ? name + " is not set"
                                : name + "=" + value + " wires no UART at " + hex(base);
        return "the program looked for COM" + std::to_string(com) + "'s UART at " + hex(base) +
               " and none answers: " + wired +
               " (set it to the caller's line: stdio, fd:N, tcp:HOST:PORT, listen:HOST:PORT, "
               "tty:DEVICE; see tolvek(1))";
    }
    return "no UART was looked for: the drop file's line 1 names no port COM1: to COM4:, or "
           "COM3 and COM4 have an IRQ or base (configuration lines 4 and 5) out of range";
}

}  // namespace

std::vector<std::string> startupFailureReasons(Machine& pc, const std::string& screen,
                                               const std::string& configName) {
    std::vector<std::string> reasons;
    // The two notices are tested independently, so a screen showing both gives two reasons, the
    // file's first.
    if (contains(screen, kCouldNotRead)) {
        std::string reason = fileReason(pc.dos(), configName);
        if (!reason.empty()) reasons.push_back(reason);
    }
    if (contains(screen, kCannotOpenPort)) reasons.push_back(portReason(pc));
    return reasons;
}
