#include "platform/host/line/door32_setting.h"

#include <time.h>

#include "platform/host/dos/host_files.h"
#include "platform/host/line/door32_file.h"

namespace {

bool readWhole(const std::string& path, std::string* text, std::string* error) {
    HostFile file;
    std::string why;
    if (hostOpenFile(path, DOS_OPEN_READ, &file, &why) != 0) {
        *error = "cannot read it: " + why;
        return false;
    }
    char buffer[4096];
    ptrdiff_t n;
    int code = 0;
    while (text->size() <= kDoor32MaxBytes &&
           (n = hostReadFile(file, buffer, sizeof buffer, &code)) > 0)
        text->append(buffer, size_t(n));
    hostCloseFile(file);
    if (code != 0) *error = "cannot read it (DOS error " + std::to_string(code) + ")";
    else if (text->size() > kDoor32MaxBytes)
        *error = "it is longer than " + std::to_string(kDoor32MaxBytes) +
                 " bytes, which no DOOR32.SYS is";
    return code == 0 && text->size() <= kDoor32MaxBytes;
}

bool writeWhole(const std::string& path, const std::string& text, std::string* error) {
    HostFile file;
    std::string why;
    int code = 0;
    if (hostOpenFile(path, DOS_OPEN_CREATE, &file, &why) != 0) {
        *error = "cannot write " + path + ": " + why;
        return false;
    }
    bool written = hostWriteFile(file, text.data(), text.size(), &code) >= 0;
    hostCloseFile(file);
    if (!written) *error = "cannot write " + path + " (DOS error " + std::to_string(code) + ")";
    return written;
}

// DOOR.SYS beside the DOOR32.SYS, under the letter case it already has there.
std::string doorSysPath(const std::string& door32Path) {
    std::string dir = hostDirectoryOf(door32Path), name = "DOOR.SYS", found;
    if (hostFindEntry(dir.empty() ? "." : dir, name, &found) == 0) name = found;
    return dir + name;
}

void localDateAndTime(std::string* today, std::string* now) {
    time_t t = time(nullptr);
    const tm* local = localtime(&t);  // one thread: its static result is ours until the next
    char date[16] = "01/01/80", clock[8] = "00:00";
    if (local) {
        strftime(date, sizeof date, "%m/%d/%y", local);
        strftime(clock, sizeof clock, "%H:%M", local);
    }
    *today = date;
    *now = clock;
}

// The wiring the file names, into the setting.
bool wireAsNamed(const Door32Call& call, ComSetting* s, std::string* error) {
    switch (call.commType) {
    case Door32CommType::Local: s->wiring = ComWiring::None; break;
    case Door32CommType::Socket:
        s->wiring = ComWiring::Fd;
        s->fd = int(call.handle);
        break;
    case Door32CommType::Serial:
#ifdef _WIN32
        (void)error;
        s->wiring = ComWiring::Tty;
        s->device = "COM" + std::to_string(call.handle);
        break;
#else
        *error = "line 1: comm type 1 (a serial port by its number) is a Windows BBS's; wire "
                 "a serial port on this host as tty:DEVICE";
        return false;
#endif
    }
    if (s->wiring != ComWiring::Fd) s->telnet = false;
    return true;
}

}  // namespace

std::string hostDirectoryOf(const std::string& path) {
#ifdef _WIN32
    size_t cut = path.find_last_of("/\\:");  // C:\BBS\DOOR32.SYS, C:DOOR32.SYS
#else
    size_t cut = path.rfind('/');
#endif
    return cut == std::string::npos ? "" : path.substr(0, cut + 1);
}

bool resolveDoor32Setting(int comNumber, ComSetting* setting, std::string* error) {
    const std::string path = setting->door32Path;
    std::string text, fault;
    Door32Call call;
    bool ok = readWhole(path, &text, &fault) && parseDoor32(text, &call, &fault) &&
              wireAsNamed(call, setting, &fault);
    if (ok) {
        std::string today, now;
        localDateAndTime(&today, &now);
        ok = writeWhole(doorSysPath(path), doorSysForDoor32(call, comNumber, today, now), &fault);
    }
    if (!ok)
        *error = "TOLVEK_COM" + std::to_string(comNumber) + ": DOOR32.SYS " + path + ": " + fault;
    return ok;
}
