/*
 * Makes a directory read-only or full by mounting over it, so that the code under test meets real
 * errors from the kernel. The constructor creates the directory and gives the process its own
 * mount namespace; a failure there is kept in why_, and the make calls then return false without
 * mounting. The destructor detaches a single mount, so one object serves one successful make call.
 */
#include "tests/scenario/faults/mounted_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Once per process: a private copy of the mount table.
bool ownMountNamespace(std::string* why) {
    static int done = 0;  // 0 not tried, 1 ok, -1 failed
    static std::string failure;
    if (done == 0) {
        // The new namespace copies the sharing settings of the old one, so where mounts are shared
        // the test's own would still spread to the host until all are made private.
        if (unshare(CLONE_NEWNS) != 0)
            failure = std::string("unshare(CLONE_NEWNS): ") + strerror(errno);
        else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            failure = std::string("making mounts private: ") + strerror(errno);
        done = failure.empty() ? 1 : -1;
    }
    if (done < 0 && why) *why = failure;
    return done > 0;
}

void fillWithData(const std::string& dir) {
    int fd = open((dir + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char block[512];
    memset(block, 'F', sizeof block);
    while (fd >= 0 && write(fd, block, sizeof block) > 0) {
    }
    // Once a 512-byte block no longer fits, single bytes use up what is left, so that not even a
    // short line can be added.
    while (fd >= 0 && write(fd, block, 1) > 0) {
    }
    if (fd >= 0) close(fd);
}

void fillWithFiles(const std::string& dir) {
    for (int i = 0;; i++) {
        int fd = open((dir + "/F" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0) break;
        close(fd);
    }
}

}  // namespace

MountedDir::MountedDir(const std::string& hostDir) : dir_(hostDir) {
    mkdir(dir_.c_str(), 0755);
    ownMountNamespace(&why_);
}

MountedDir::~MountedDir() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

bool MountedDir::available(std::string* why) {
    if (why) *why = why_;
    return why_.empty();
}

bool MountedDir::makeReadOnly() {
    if (!available(nullptr)) return false;
    // A plain bind mount ignores the read-only flag, hence the remount after it. mounted_ is set
    // in between so that a failed remount still gets the bind undone.
    if (mount(dir_.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounted_ = true;
    return mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

bool MountedDir::makeFullOfData(const std::string& file, const std::string& bytes) {
    if (!available(nullptr)) return false;
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=8k") != 0) return false;
    mounted_ = true;
    if (!file.empty()) {
        int fd = open((dir_ + "/" + file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
        if (fd >= 0) close(fd);
        if (!written) return false;
    }
    fillWithData(dir_);
    return true;
}

bool MountedDir::makeFullOfFiles() {
    if (!available(nullptr)) return false;
    if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k,nr_inodes=8") != 0) return false;
    mounted_ = true;
    fillWithFiles(dir_);
    return true;
}
