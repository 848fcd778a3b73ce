// DOS path names on the host disk: drive letters, either separator, names found whatever
// their case, and the error codes that tell a missing directory from a missing file.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "platform/host/dos/dos_services.h"
#include "platform/host/machine/machine.h"
#include "platform/pc.h"
#include "platform/testing/test_machine.h"

namespace {

const uint8_t kReadDenyNone = 0x40;

int openError(const std::string& path) {
    int handle = -1;
    int err = dosOpenHandle(path.c_str(), kReadDenyNone, &handle);
    if (err == DOS_OK) dosCloseHandle(handle);
    return err;
}

struct PathCase {
    const char* path;
    int error;
};

class DosPaths : public ::testing::Test {
protected:
    void SetUp() override {
        pc.writeFile("BBS/Doors/door.sys", "1\r\n");
        pc.writeFile("other/NOTICE.TXT", "x");
    }
    TestMachine pc;
};

TEST_F(DosPaths, OpenWithAccess40hGivesTheDosErrorOfEachName) {
    const PathCase cases[] = {
        {"C:\\BBS\\DOORS\\DOOR.SYS", DOS_OK},
        {"c:\\bbs\\doors\\door.sys", DOS_OK},
        {"\\Bbs/Doors\\DOOR.sys", DOS_OK},
        {"C:BBS\\\\DOORS\\.\\DOOR.SYS", DOS_OK},  // relative to C:'s root, doubled separator
        {"C:\\BBS\\DOORS\\..\\DOORS\\DOOR.SYS", DOS_OK},
        {"C:\\..\\..\\BBS\\DOORS\\DOOR.SYS", DOS_OK},  // ".." stops at the root
        {"C:\\BBS\\DOORS\\DORINFO1.DEF", DOS_ERR_FILE_NOT_FOUND},
        {"C:\\BBS\\GAMES\\DOOR.SYS", DOS_ERR_PATH_NOT_FOUND},
        {"C:\\BBS\\DOORS\\DOOR.SYS\\MORE", DOS_ERR_PATH_NOT_FOUND},  // a file on the way
        {"C:\\BBS\\DOORS", DOS_ERR_ACCESS_DENIED},                   // a directory is not a file
        {"C:\\", DOS_ERR_ACCESS_DENIED},
        {"Q:\\BBS\\DOORS\\DOOR.SYS", DOS_ERR_PATH_NOT_FOUND},  // no such drive
        {"", DOS_ERR_FILE_NOT_FOUND},                          // an empty name names no file
        {"\xff\xfe\x01*?<>|\"", DOS_ERR_FILE_NOT_FOUND},
    };
    pc.run([&] {
        for (const PathCase& c : cases) EXPECT_EQ(openError(c.path), c.error) << c.path;
    });
}

TEST_F(DosPaths, OverlongNamesAreNotFoundAndNothingIsOverrun) {
    std::string longName = "C:\\" + std::string(300, 'A');
    std::string longPath = "C:";
    for (int i = 0; i < 40; i++) longPath += "\\BBS";
    pc.run([&] {
        EXPECT_EQ(openError(longName), DOS_ERR_PATH_NOT_FOUND);
        EXPECT_EQ(openError(longPath), DOS_ERR_PATH_NOT_FOUND);
        EXPECT_EQ(dosFopen(longName.c_str(), "w"), nullptr);
        EXPECT_EQ(dosChdir(longName.c_str()), DOS_ERR_PATH_NOT_FOUND);
    });
}

TEST_F(DosPaths, DrivesKeepTheirOwnCurrentDirectory) {
    pc.writeFile("ddrive/Files/LIST.TXT", "d");
    machine().dos().mapDrive('D', pc.hostPath("ddrive"));
    pc.run([&] {
        char cwd[64];
        ASSERT_EQ(dosChdir("c:\\bbs\\doors"), 0);
        ASSERT_EQ(dosGetCwd(cwd, sizeof cwd), 0);
        EXPECT_STREQ(cwd, "C:\\BBS\\Doors");  // the names as the disk spells them
        EXPECT_EQ(openError("door.sys"), DOS_OK);

        dosSetDrive(3);
        EXPECT_EQ(dosGetDrive(), 3);
        ASSERT_EQ(dosChdir("FILES"), 0);
        EXPECT_EQ(openError("list.txt"), DOS_OK);
        EXPECT_EQ(openError("C:DOOR.SYS"), DOS_OK);  // C: is still in \BBS\Doors
        ASSERT_EQ(dosGetCwd(cwd, sizeof cwd), 0);
        EXPECT_STREQ(cwd, "D:\\Files");
        EXPECT_EQ(dosGetCwd(cwd, 8), -1);  // "D:\Files" needs 9 bytes

        dosSetDrive(7);  // H: is not mapped: nothing changes
        EXPECT_EQ(dosGetDrive(), 3);
        EXPECT_EQ(dosChdir("C:\\BBS\\NONE"), DOS_ERR_PATH_NOT_FOUND);
        dosSetDrive(2);
        ASSERT_EQ(dosGetCwd(cwd, sizeof cwd), 0);
        EXPECT_STREQ(cwd, "C:\\BBS\\Doors");
    });
}

#ifndef _WIN32
// Permission bits do not stop root, so the unreadable file is opened by a child process
// that has given up root first.
TEST_F(DosPaths, AnUnreadableFileIsAccessDeniedNotMissing) {
    pc.writeFile("SECRET.DAT", "s");
    chmod(pc.diskDir().c_str(), 0755);
    chmod(pc.hostPath("SECRET.DAT").c_str(), 0);
    pc.run([&] {
        pid_t child = fork();
        if (child == 0) {
            const uid_t kNobody = 65534;
            if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
            int denied = openError("C:\\SECRET.DAT");
            int missing = openError("C:\\ABSENT.DAT");
            _exit(denied == DOS_ERR_ACCESS_DENIED && missing == DOS_ERR_FILE_NOT_FOUND ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    });
}

#endif

// What start-up tells the sysop of a stream that did not open.
std::string failedOpenReason(const std::string& dosPath) {
    EXPECT_EQ(dosFopen(dosPath.c_str(), "r"), nullptr) << dosPath;
    return machine().dos().lastFailedStreamOpen().reason;
}

TEST_F(DosPaths, AFailedOpenTellsTheSysopWhichFileAndWhy) {
    std::string hostNotice = pc.hostPath("other/NOTICE.TXT");
    pc.run([&] {
        EXPECT_NE(failedOpenReason("C:\\BBS\\GAMES\\DOOR.SYS").find(" has no directory GAMES: "),
                  std::string::npos);
        EXPECT_NE(failedOpenReason("C:\\BBS\\DOORS").find(": a directory, not a file"),
                  std::string::npos);
        EXPECT_NE(failedOpenReason("G:\\X.TXT").find("drive G: is not mapped (set TOLVEK_DRIVE_G"),
                  std::string::npos);
        // The host's own path of a file, where a DOS path belongs.
        EXPECT_NE(failedOpenReason(hostNotice).find(": not on a mapped drive: "),
                  std::string::npos);
    });
}

// A DOS path that names something below the drive's root is explained by what is there,
// even when the same path names a file on the host as well (on Windows both are spelled
// "C:\..."): here a directory below the root that mirrors the host's path of a file.
TEST_F(DosPaths, APathFoundBelowTheDrivesRootIsExplainedByWhatIsThere) {
    std::string hostNotice = pc.hostPath("other/NOTICE.TXT");
    std::filesystem::path below = std::filesystem::path(hostNotice).relative_path();
    std::filesystem::create_directories(pc.diskDir() / below);
    pc.run([&] {
        std::string reason = failedOpenReason(hostNotice);
        EXPECT_NE(reason.find(": a directory, not a file"), std::string::npos) << reason;
    });
}

TEST_F(DosPaths, HandlesRunOutAtTheFilesLimit) {
    pc.run([&] {
        int handles[32];
        int opened = 0;
        int err = DOS_OK;
        while (opened < 32 && (err = dosOpenHandle("C:\\OTHER\\NOTICE.TXT", kReadDenyNone,
                                                   &handles[opened])) == DOS_OK)
            opened++;
        EXPECT_EQ(err, DOS_ERR_TOO_MANY_OPEN);
        EXPECT_EQ(opened, 15);  // 20 handles, the first five the standard devices'
        for (int i = 0; i < opened; i++) dosCloseHandle(handles[i]);
        EXPECT_EQ(openError("C:\\OTHER\\NOTICE.TXT"), DOS_OK);
        EXPECT_EQ(dosOpenHandle("C:\\OTHER\\NOTICE.TXT", 0x43, &handles[0]),
                  DOS_ERR_INVALID_ACCESS);
    });
}

}  // namespace
