/*
 * Finds the terminal to draw on and hands out two descriptors for it. Standard input and output
 * are duplicated when both are the same terminal; otherwise the kernel's device number for the
 * controlling terminal is turned into a path, first through the standard descriptors, then through
 * /dev/pts, and that path is opened. Terminals are compared by device number throughout, not by
 * name. On success the caller owns both descriptors and must close both.
 */
#include "platform/host/console/controlling_terminal.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Field 7 of /proc/self/stat, tty_nr: the controlling terminal's device number (0: none).
// The command name before it is in parentheses and may hold anything, so fields are
// counted from the last ')'.
dev_t controllingTerminalDevice() {
    char text[1024];
    int fd = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    // -1 means the device could not be determined, unlike 0, which means there is no terminal;
    // controllingTerminalPath answers the first with /dev/tty and the second with an empty path.
    if (fd < 0) return static_cast<dev_t>(-1);
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return static_cast<dev_t>(-1);
    text[n] = '\0';
    const char* p = strrchr(text, ')');
    if (!p) return static_cast<dev_t>(-1);
    char state;
    int parent, group, sessionId, ttyNumber;
    // The state and the three numbers after it are fields 3 to 6, read only to reach field 7.
    if (sscanf(p + 1, " %c %d %d %d %d", &state, &parent, &group, &sessionId, &ttyNumber) != 5)
        return static_cast<dev_t>(-1);
    return static_cast<dev_t>(static_cast<unsigned>(ttyNumber));
}

bool isDevice(const std::string& path, dev_t device) {
    struct stat st;
    // st_rdev is the device that the node stands for; st_dev would be the file system holding the
    // node.
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device;
}

std::string findInPts(dev_t device) {
    DIR* dir = opendir("/dev/pts");
    if (!dir) return "";
    std::string found;
    while (struct dirent* entry = readdir(dir)) {
        std::string path = std::string("/dev/pts/") + entry->d_name;
        if (isDevice(path, device)) {
            found = path;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

std::string controllingTerminalPath() {
    dev_t device = controllingTerminalDevice();
    if (device == 0) return "";
    if (device == static_cast<dev_t>(-1)) return "/dev/tty";
    for (int fd = 0; fd <= 2; fd++) {
        struct stat st;
        if (isatty(fd) && fstat(fd, &st) == 0 && st.st_rdev == device) {
            const char* name = ttyname(fd);
            // The name counts only if it leads back to the same device; otherwise the search goes
            // on.
            if (name && isDevice(name, device)) return name;
        }
    }
    std::string pts = findInPts(device);
    return pts.empty() ? "/dev/tty" : pts;
}

int openControllingTerminal(std::string* error) {
    std::string path = controllingTerminalPath();
    if (path.empty()) {
        *error = "the console has no controlling terminal to draw on";
        return -1;
    }
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) *error = "cannot open the terminal " + path + ": " + strerror(errno);
    return fd;
}

namespace {

bool sameTerminal(int a, int b) {
    struct stat sa, sb;
    return isatty(a) && isatty(b) && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 &&
           sa.st_rdev == sb.st_rdev;
}

}  // namespace

bool openOperatorTerminal(TerminalDescriptors* terminal, std::string* error) {
    if (sameTerminal(STDIN_FILENO, STDOUT_FILENO)) {
        // The copies are numbered 3 or higher, so they cannot land on a closed standard
        // descriptor, and closing them leaves standard input and output open.
        terminal->in = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
        terminal->out = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        if (terminal->in >= 0 && terminal->out >= 0) return true;
        *error = std::string("cannot take over the terminal on standard input and output: ") +
                 strerror(errno);
        // One of the two copies may have succeeded, and the caller gets neither on failure. The
        // message comes first because close may change errno.
        if (terminal->in >= 0) close(terminal->in);
        if (terminal->out >= 0) close(terminal->out);
        return false;
    }
    int fd = openControllingTerminal(error);
    if (fd < 0) return false;
    terminal->in = fd;
    // Both numbers share one open terminal, so file status flags set through one, such as
    // O_NONBLOCK, hold for the other.
    terminal->out = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (terminal->out >= 0) return true;
    *error = std::string("cannot open the terminal for the console: ") + strerror(errno);
    close(fd);
    return false;
}
