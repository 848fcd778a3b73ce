// The access list read while the caller waits: what the program sent before the list reaches
// the caller before the list is read, however long reading it takes. The list is a FIFO that
// the test holds open, so that the program's read of it waits until the test writes the list.
// The list is written only once the program holds the FIFO open: what is written into a FIFO
// that no reader has open is lost when its last writer closes it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/e2e/remote_call.h"

namespace {

bool holdsOpen(pid_t pid, const std::string& path) {
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir) return false;
    bool found = false;
    char target[4096];
    while (dirent* entry = readdir(dir)) {
        std::string link = fds + "/" + entry->d_name;
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && path == std::string(target, size_t(n))) found = true;
    }
    closedir(dir);
    return found;
}

// Waits, at most boundSeconds, until the process has the file open.
bool waitUntilOpen(pid_t pid, const std::string& path, double boundSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    while (!holdsOpen(pid, path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(AccessListWait, TheTextShownBeforeReachesTheCallerBeforeTheListIsRead) {
    GateDirectory dir;
    ConfigFile config;
    config.mode(3);
    DropFile drop;
    drop.remote(2);
    drop.set(DropFile::PAGE_LENGTH, "0");
    drop.set(DropFile::USER_NAME, "JOHN DOE");
    dir.writeGateFiles(config, drop, "NOTICE.TXT", "Shown before the list.\r\n");
    std::string list = dir.path() + "/ACCESS.LST";
    ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
    int writer = open(list.c_str(), O_RDWR | O_CLOEXEC);  // reads wait for the list, no end
    ASSERT_GE(writer, 0);
    uint16_t port = freeLoopbackPort();
    GateProcess gate(dir, {{"TOLVEK_COM2", "listen:127.0.0.1:" + std::to_string(port)}});
    Caller caller(false);
    ASSERT_TRUE(caller.connectTo(port));
    bool textFirst = caller.waitFor("Shown before the list.", 10);
    EXPECT_TRUE(waitUntilOpen(gate.pid(), list, 10)) << "the program never opened the list";
    ASSERT_EQ(write(writer, "JOHN DOE\r\n", 10), 10);
    close(writer);
    EXPECT_TRUE(textFirst) << "the caller saw only: " << caller.received();
    EXPECT_TRUE(caller.waitFor("Welcome to the door.", 10)) << caller.received();
    caller.hangUp();
    EXPECT_EQ(gate.waitExit(), 157);
}

}  // namespace
