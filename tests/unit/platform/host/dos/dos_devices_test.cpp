// Host devices behind a DOS name: a character or block device is refused as DOS refuses a
// directory (5, access denied), whichever way it is opened, so that /dev/zero cannot be read
// for ever and a serial port is not taken; a FIFO is still read as a file. On Windows the
// devices are names that stand for one in every directory.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/pc.h"
#include "platform/testing/test_machine.h"

namespace {

const uint8_t kReadDenyNone = 0x40;

enum class Device { ZeroByLink, NullByLink, CharacterNode, BlockNode, ByName };

struct DeviceCase {
    const char* label;
    Device device;
    const char* dosName;
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.label; }

// Puts the device at the case's name in the machine's disk (a device name needs only the
// directory it is in); false when the host does not allow it.
bool placeDevice(TestMachine& pc, const DeviceCase& c) {
    std::string path = pc.hostPath(c.dosName);
    switch (c.device) {
#ifndef _WIN32
    case Device::ZeroByLink: return symlink("/dev/zero", path.c_str()) == 0;
    case Device::NullByLink: return symlink("/dev/null", path.c_str()) == 0;
    case Device::CharacterNode: return mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    case Device::BlockNode: return mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
#endif
    case Device::ByName: pc.writeFile("LOGS/README.TXT", ""); return true;
    default: return false;
    }
}

class DosDeviceOpen : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DosDeviceOpen, IsRefusedAsAccessDeniedInEveryMode) {
    TestMachine pc;
    const DeviceCase& c = GetParam();
    if (!placeDevice(pc, c)) GTEST_SKIP() << "no device nodes here";
    const char* name = c.dosName;
    pc.run([&] {
        for (const char* mode : {"r", "rb", "w", "wb"}) {
            EXPECT_EQ(dosFopen(name, mode), nullptr) << mode;
            EXPECT_EQ(dosLastError(), DOS_ERR_ACCESS_DENIED) << mode;
        }
        for (uint8_t access : {uint8_t(kReadDenyNone), uint8_t(0x01), uint8_t(0x02)}) {
            int handle = -1;
            EXPECT_EQ(dosOpenHandle(name, access, &handle), DOS_ERR_ACCESS_DENIED) << int(access);
        }
        // Create-new leaves whatever stands there alone and says so.
        EXPECT_EQ(dosFopen(name, "wx"), nullptr);
        EXPECT_EQ(dosLastError(), DOS_ERR_FILE_EXISTS);
    });
}

#ifdef _WIN32
const DeviceCase kDevices[] = {
    {"Nul", Device::ByName, "NUL"},
    {"ConsoleWithExtension", Device::ByName, "con.txt"},
    {"SerialPortInADirectory", Device::ByName, "C:\\LOGS\\COM1.LOG"},
    {"ConsoleOutput", Device::ByName, "CONOUT$"},
};
#else
const DeviceCase kDevices[] = {
    {"ZeroByLink", Device::ZeroByLink, "DEVICE.TXT"},
    {"NullByLink", Device::NullByLink, "DEVICE.TXT"},
    {"CharacterNode", Device::CharacterNode, "DEVICE.TXT"},
    {"BlockNode", Device::BlockNode, "DEVICE.TXT"},
};
#endif

INSTANTIATE_TEST_SUITE_P(Devices, DosDeviceOpen, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) {
                             return info.param.label;
                         });

#ifndef _WIN32
// The writer fills the pipe and goes away before the end is read, so the stream meets the
// end of the file as a BBS's pipe would give it.
TEST(DosFifoOpen, IsReadAsAFile) {
    TestMachine pc;
    std::string path = pc.hostPath("PIPE.LST");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    int writer = open(path.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const char kLines[] = "JOHN SMITH\r\nJANE DOE\r\n";
    ASSERT_EQ(write(writer, kLines, sizeof kLines - 1), ssize_t(sizeof kLines - 1));
    pc.run([&] {
        DosFile* f = dosFopen("PIPE.LST", "rt");
        ASSERT_NE(f, nullptr);
        close(writer);
        char line[40];
        ASSERT_NE(dosFgets(line, sizeof line, f), nullptr);
        EXPECT_STREQ(line, "JOHN SMITH\n");
        ASSERT_NE(dosFgets(line, sizeof line, f), nullptr);
        EXPECT_STREQ(line, "JANE DOE\n");
        EXPECT_EQ(dosFgets(line, sizeof line, f), nullptr);
        EXPECT_TRUE(dosFeof(f));
        dosFclose(f);
    });
}

#endif

}  // namespace
