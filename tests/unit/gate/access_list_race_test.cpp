// A missing access list is created with its one line only when no file of that name exists:
// checks on two nodes at once, and a check after the list was created.
#include <fcntl.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "gate/access_list.h"
#include "gate/gate_config.h"
#include "platform/testing/test_machine.h"
#include "session/session_info.h"
#include "session/shared_state.h"

namespace {

const char LIST[] = "ACCESS.LST";

int checkAs(const char* userName) {
    localMode = 1;
    strcpy(SessionInfo.userName, userName);
    return checkAccessList(LIST);
}

TEST(AccessList, ASecondCheckRefusesAgainByReadingTheCreatedList) {
    TestMachine m;
    int first = -1, second = -1;
    std::string afterFirst;
    int code = m.run([&] {
        first = checkAs("JOHN DOE");
        afterFirst = m.readFile(LIST);
        second = checkAs("JOHN DOE");
    });
    EXPECT_EQ(code, TestMachine::kReturned);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(afterFirst, "9999\r\n");
    EXPECT_EQ(m.readFile(LIST), "9999\r\n");
}

// Each child runs one check on its own copy of the machine, over the same disk directory,
// and reports through its exit status; both start together when the pipe closes.
pid_t checkInChild(TestMachine& m, const int startPipe[2], const char* userName) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    close(startPipe[1]);  // else the child's own copy keeps the pipe from closing
    char go;
    if (read(startPipe[0], &go, 1) < 0) _exit(100);
    int admitted = -1;
    int code = m.run([&] { admitted = checkAs(userName); });
    _exit(code == TestMachine::kReturned ? admitted : 101);  // no destructors: the disk stays
}

int statusOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The other side of the race: a node (here the test itself) that keeps deleting and writing
// a whole list while a check runs over and over. Whoever creates the file first owns it, so
// a list the node wrote must still be its own when the node reads it back.
bool writeListIfNone(const std::string& hostPath, const std::string& text) {
    int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return false;
    bool whole = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    close(fd);
    return whole;
}

pid_t checkRepeatedlyInChild(TestMachine& m, int checks) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int code = m.run([&] {
        for (int i = 0; i < checks; i++) checkAs("JOHN DOE");
    });
    _exit(code == TestMachine::kReturned ? 0 : 101);
}

TEST(AccessList, ChecksRacingANodeThatWritesTheListNeverEmptyIt) {
    const std::string nodeList = "ALICE\r\nJOHN DOE\r\n";
    TestMachine m;
    const std::string path = m.hostPath(LIST);
    pid_t checker = checkRepeatedlyInChild(m, 5000);
    int written = 0, replaced = 0, status = 0;
    while (waitpid(checker, &status, WNOHANG) == 0) {
        unlink(path.c_str());
        if (!writeListIfNone(path, nodeList))
            continue;  // the check created it first: its file, its single line
        written++;
        if (m.readFile(LIST) != nodeList) replaced++;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every check came back";
    EXPECT_GT(written, 0);
    EXPECT_EQ(replaced, 0) << "of " << written << " lists the node wrote";
}

// The bytes of the file at path, or false when there is none.
bool readWhole(const std::string& path, std::string* text) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    text->clear();
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, size_t(n));
    close(fd);
    return true;
}

// Whoever looks at the list while a check creates it (a sysop's editor, another node) sees
// no list or the whole list, never an empty or half-written one.
TEST(AccessList, AListBeingCreatedIsNeverSeenHalfMade) {
    TestMachine m;
    const std::string path = m.hostPath(LIST);
    pid_t checker = checkRepeatedlyInChild(m, 3000);
    int seen = 0, halfMade = 0, status = 0;
    std::string text, example;
    while (waitpid(checker, &status, WNOHANG) == 0) {
        if (!readWhole(path, &text)) continue;
        seen++;
        if (text != "9999\r\n") {
            halfMade++;
            example = text;
        }
        unlink(path.c_str());
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every check came back";
    EXPECT_GT(seen, 0);
    EXPECT_EQ(halfMade, 0) << "of " << seen << " lists seen, e.g. \"" << example << "\"";
}

// A node killed while it wrote a new list leaves its temporary file beside the list, never
// an empty list; its next check writes over that file and leaves nothing behind.
TEST(AccessList, AFileLeftByAKilledCreationIsWrittenOverAndRemoved) {
    TestMachine m;
    SessionInfo.nodeNumber = 7;
    m.writeFile("TVL00007.TMP", "99");
    int admitted = -1;
    int code = m.run([&] { admitted = checkAs("JOHN DOE"); });
    EXPECT_EQ(code, TestMachine::kReturned);
    EXPECT_EQ(admitted, 0);
    EXPECT_EQ(m.readFile(LIST), "9999\r\n");
    EXPECT_NE(access(m.hostPath("TVL00007.TMP").c_str(), F_OK), 0);
}

TEST(AccessList, TwoChecksAtOnceAgainstAMissingListLeaveOneLine) {
    TestMachine m;
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        unlink(m.hostPath(LIST).c_str());
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t a = checkInChild(m, fds, "JOHN DOE");
        pid_t b = checkInChild(m, fds, "ALICE");
        close(fds[0]);
        close(fds[1]);  // both children start now
        EXPECT_EQ(statusOf(a), 0);
        EXPECT_EQ(statusOf(b), 0);
        EXPECT_EQ(m.readFile(LIST), "9999\r\n");
    }
}

}  // namespace
