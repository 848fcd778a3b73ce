// TOLVEK_COMn values: each wiring, the options, and refusals that say what was wrong.
#include <gtest/gtest.h>

#include "platform/host/line/com_setting.h"

namespace {

// Checks how a port number and a text, one wiring followed by comma-separated options, become a
// filled-in ComSetting. Accepted texts are judged by the fields they set, refused ones by a piece
// of the error, which also has to name the port's own variable. The tests move from good values,
// through text that cannot be read, to text that reads well but asks for the impossible, with the
// limits of each range at the end.
TEST(ComSetting, EachWiringAndOptionIsRead) {
    ComSetting s;
    std::string error;
    ASSERT_TRUE(parseComSetting(2, "listen:127.0.0.1:2323,telnet,paced", &s, &error)) << error;
    EXPECT_EQ(ComWiring::Listen, s.wiring);
    EXPECT_EQ("127.0.0.1", s.host);
    EXPECT_EQ(2323, s.port);
    EXPECT_TRUE(s.telnet && s.paced && !s.clocal && !s.utf8 && !s.uart16450);
    // With no base or irq option the pair follows from the port number: 2 gives COM2's usual 2F8
    // and IRQ 3, as 4 gives 2E8 below.
    EXPECT_EQ(0x2F8, s.base);
    EXPECT_EQ(3, s.irq);

    // The base is read as hex without a 0x prefix, and a given base or irq replaces the port's
    // usual one.
    ASSERT_TRUE(parseComSetting(3, "tty:/dev/ttyS1,clocal,uart=16450,base=2E0,irq=5", &s, &error));
    EXPECT_EQ(ComWiring::Tty, s.wiring);
    EXPECT_EQ("/dev/ttyS1", s.device);
    EXPECT_TRUE(s.clocal && s.uart16450);
    EXPECT_EQ(0x2E0, s.base);
    EXPECT_EQ(5, s.irq);

    // An IPv6 address has colons of its own, so brackets mark where the host ends; they are not
    // part of the stored host.
    ASSERT_TRUE(parseComSetting(1, "tcp:[::1]:23", &s, &error));
    EXPECT_EQ("::1", s.host);
    ASSERT_TRUE(parseComSetting(1, "stdio,utf8", &s, &error)) << error;
    // The same s had telnet set by the first parse, so this also shows that options do not carry
    // over from one parse to the next.
    EXPECT_TRUE(s.utf8 && !s.telnet);
    ASSERT_TRUE(parseComSetting(4, "fd:5", &s, &error));
    EXPECT_EQ(5, s.fd);
    EXPECT_EQ(0x2E8, s.base);
    ASSERT_TRUE(parseComSetting(1, "listen:127.0.0.1:23,rate=14400", &s, &error)) << error;
    EXPECT_EQ(14400u, s.rate);
    ASSERT_TRUE(parseComSetting(1, "stdio", &s, &error));
    EXPECT_EQ(0u, s.rate);  // the line's own rate, else 115200
    for (const char* plain : {"none", "stdio", "pty"})
        EXPECT_TRUE(parseComSetting(1, plain, &s, &error));
}

TEST(ComSetting, BadValuesAreRefusedNamingThePortAndTheFault) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Port 65536 is one past the 16-bit range, and base=10000 is hex, so it is one past the last
    // I/O address, FFFF. An IRQ out of range gets its own reason instead of "unknown option".
    for (Case c :
         {Case{"modem", "unknown wiring \"modem\""}, Case{"fd:", "unknown wiring"},
          Case{"fd:-1", "unknown wiring"}, Case{"tcp:host", "unknown wiring"},
          Case{"tcp:host:65536", "unknown wiring"}, Case{"listen::23", "unknown wiring"},
          Case{"tty:", "unknown wiring"}, Case{"stdio,fast", "unknown option \"fast\""},
          Case{"stdio,irq=8", "\"irq=8\": a COM port raises IRQ 2 to 7"},
          Case{"stdio,base=XYZ", "unknown option"}, Case{"stdio,base=10000", "unknown option"},
          Case{"pty,telnet", "telnet needs a socket"}}) {
        ComSetting s;
        std::string error;
        EXPECT_FALSE(parseComSetting(3, c.text, &s, &error)) << c.text;
        EXPECT_NE(std::string::npos, error.find("TOLVEK_COM3")) << error;
        EXPECT_NE(std::string::npos, error.find(c.says)) << c.text << ": " << error;
    }
}

// Values that read well but cannot work: a port nobody can reach, an IRQ a COM port card
// cannot raise. Each is refused with its own reason; the edges of the ranges are taken.
TEST(ComSetting, ValuesThatCannotWorkAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* says;
    };
    // A rate has to divide 115200 evenly: 110 would need 1047.27. A rate of 1 divides it, but its
    // divisor 115200 does not fit the UART's 16-bit latch.
    for (Case c : {Case{"listen:127.0.0.1:0",
                        "\"listen:127.0.0.1:0\": port 0 is no port a caller can reach"},
                   Case{"listen:[::1]:00", "port 0 is no port"},
                   Case{"tcp:bbs.example:0", "port 0 is no port"},
                   Case{"stdio,irq=0", "\"irq=0\": a COM port raises IRQ 2 to 7"},
                   Case{"stdio,irq=1", "a COM port raises IRQ 2 to 7"},
                   Case{"listen:127.0.0.1:23,irq=15", "a COM port raises IRQ 2 to 7"},
                   Case{"stdio,rate=14401",
                        "\"rate=14401\": no divisor of the UART's clock gives 14401 bit/s"},
                   Case{"stdio,rate=230400", "no divisor of the UART's clock gives 230400"},
                   Case{"stdio,rate=0", "no divisor of the UART's clock gives 0 bit/s"},
                   Case{"stdio,rate=110", "no divisor"}, Case{"stdio,rate=1", "no divisor"}}) {
        ComSetting s;
        std::string error;
        EXPECT_FALSE(parseComSetting(1, c.text, &s, &error)) << c.text;
        EXPECT_NE(std::string::npos, error.find("TOLVEK_COM1: ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.says)) << c.text << ": " << error;
    }
    ComSetting s;
    std::string error;
    ASSERT_TRUE(parseComSetting(1, "listen:127.0.0.1:1,irq=2", &s, &error)) << error;
    EXPECT_EQ(1, s.port);
    EXPECT_EQ(2, s.irq);
    ASSERT_TRUE(parseComSetting(1, "tcp:127.0.0.1:65535,irq=7", &s, &error)) << error;
    EXPECT_EQ(65535, s.port);
    EXPECT_EQ(7, s.irq);
    // The divisors are 1, 384 and 57600; the last still fits in 16 bits, which makes 2 the lowest
    // rate taken.
    for (unsigned rate : {115200u, 300u, 2u}) {
        ASSERT_TRUE(parseComSetting(1, "stdio,rate=" + std::to_string(rate), &s, &error)) << error;
        EXPECT_EQ(rate, s.rate);
    }
}

}  // namespace
