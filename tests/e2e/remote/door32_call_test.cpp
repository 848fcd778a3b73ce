// A BBS that writes only DOOR32.SYS: COM1 wired as door32:, the caller on the socket the
// file names, the gate's DOOR.SYS written beside it for this call.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/e2e/remote_call.h"

namespace {

TEST(Door32Call, TheSocketOfLineTwoCarriesThePasswordCall) {
    GateDirectory dir;
    ConfigFile config;
    config.mode(2);
    dir.writeGateFiles(config, DropFile(), "NOTICE.TXT", "A notice from the sysop.\r\n");
    // The BBS's DOOR.SYS of another call is replaced; descriptor 3 is the socket.
    dir.write("BBS/DOOR32.SYS", "2\r\n3\r\n38400\r\nTest BBS 1.0\r\n5\r\nJane Caller\r\nJC\r\n"
                                "20\r\n30\r\n1\r\n1\r\n");
    int pair[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair));
    GateProcess gate(dir, {{"TOLVEK_COM1", "door32:" + dir.path() + "/BBS/DOOR32.SYS"}}, -1,
                     pair[1]);
    close(pair[1]);
    Caller caller(false);
    caller.adopt(pair[0]);
    ASSERT_TRUE(caller.waitFor("Please enter password: "));
    caller.type("sesame\r");
    ASSERT_TRUE(caller.waitFor("Welcome to the door."));
    EXPECT_EQ(157, gate.waitExit());
    std::string doorSys = dir.read("BBS/DOOR.SYS");
    EXPECT_EQ(0u, doorSys.find("COM1:\r\n38400\r\n"));
    EXPECT_NE(std::string::npos, doorSys.find("\r\nJane Caller\r\n"));
}

}  // namespace
